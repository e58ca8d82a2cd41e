#pragma once

#include <QtGlobal>

namespace pellam {

// Arithmetic in GF(2^16) with the polynomial x^16 + x^12 + x^3 + x + 1
// (0x1100B), the field of PAR 2.0 recovery data, by libgf-complete (whose
// region kernels use the processor's vector instructions). Data regions are
// read as 16-bit little-endian words.
namespace gf16 {

quint16 multiply(quint16 a, quint16 b);
quint16 divide(quint16 a, quint16 b); // b != 0
quint16 power(quint16 base, quint32 exponent);

// dest[i] ^= factor * src[i] for every word of the regions, `bytes` long.
// An odd last byte counts as a word whose high byte is zero, and `dest` then
// holds one byte more, for the product's high byte. `dest` starts at an even
// address; `src` may start anywhere (the same alignment modulo 16 as `dest`
// is the fastest).
void multiplyAdd(const char* src, char* dest, qint64 bytes, quint16 factor);

} // namespace gf16

} // namespace pellam
