#include "recovery/Gf16.h"

// The library's header declares C functions without saying so.
extern "C" {
#include <gf_complete.h>
}

#include <cstring>

namespace pellam::gf16 {

namespace {

// Set up once, then only read: the region calls keep no state of their own,
// so threads share it.
gf_t& field()
{
    static gf_t gf = [] {
        gf_t made;
        if (!gf_init_easy(&made, 16))
            qFatal("The GF(2^16) arithmetic could not be set up");
        return made;
    }();
    return gf;
}

void multiplyRegion(const char* src, char* dest, qint64 even, quint16 factor);

} // namespace

quint16 multiply(quint16 a, quint16 b)
{
    gf_t& gf = field();
    return quint16(gf.multiply.w32(&gf, a, b));
}

quint16 divide(quint16 a, quint16 b)
{
    gf_t& gf = field();
    return quint16(gf.divide.w32(&gf, a, b));
}

quint16 power(quint16 base, quint32 exponent)
{
    quint16 result = 1;
    quint16 square = base;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1)
            result = multiply(result, square);
        square = multiply(square, square);
    }
    return result;
}

void multiplyAdd(const char* src, char* dest, qint64 bytes, quint16 factor)
{
    if (factor == 0 || bytes <= 0)
        return;
    Q_ASSERT(quintptr(dest) % 2 == 0);
    const qint64 even = bytes & ~qint64(1);
    if (factor == 1) {
        // A plain sum (the first recovery slice): XOR, eight bytes at a time,
        // which the compiler turns into vector instructions; the library's
        // own path for it reads past short regions.
        qint64 k = 0;
        for (; k + 8 <= even; k += 8) {
            quint64 a;
            quint64 b;
            std::memcpy(&a, src + k, 8);
            std::memcpy(&b, dest + k, 8);
            b ^= a;
            std::memcpy(dest + k, &b, 8);
        }
        for (; k < even; ++k)
            dest[k] = char(dest[k] ^ src[k]);
    } else if (even < 64) {
        for (qint64 k = 0; k < even; k += 2) {
            const quint16 word = quint16(quint8(src[k]) | quint8(src[k + 1]) << 8);
            const quint16 product = multiply(word, factor);
            dest[k] = char(quint8(dest[k]) ^ quint8(product & 0xff));
            dest[k + 1] = char(quint8(dest[k + 1]) ^ quint8(product >> 8));
        }
    } else {
        multiplyRegion(src, dest, even, factor);
    }
    if (even != bytes) {
        const quint16 word = multiply(quint8(src[even]), factor);
        dest[even] = char(quint8(dest[even]) ^ quint8(word & 0xff));
        dest[even + 1] = char(quint8(dest[even + 1]) ^ quint8(word >> 8));
    }
}

namespace {

void multiplyRegion(const char* src, char* dest, qint64 even, quint16 factor)
{
    gf_t& gf = field();
    // The library wants both regions at the same offset from a 16-byte
    // boundary, and an int count of bytes: regions that differ go through a
    // buffer aligned as the destination, and every call is under 2 GiB.
    const bool alike = (quintptr(src) - quintptr(dest)) % 16 == 0;
    const qint64 chunk = alike ? qint64(1) << 30 : 64 * 1024;
    alignas(16) static thread_local char bounce[64 * 1024 + 16];
    for (qint64 done = 0; done < even; done += chunk) {
        const int size = int(qMin(chunk, even - done));
        char* from = const_cast<char*>(src + done);
        if (!alike) {
            from = bounce + quintptr(dest + done) % 16;
            std::memcpy(from, src + done, size_t(size));
        }
        gf.multiply_region.w32(&gf, from, dest + done, factor, size, 1);
    }
}

} // namespace

} // namespace pellam::gf16
