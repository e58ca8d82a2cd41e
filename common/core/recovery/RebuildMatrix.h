#pragma once

#include <QList>
#include <QtGlobal>

namespace pellam {

// The factors that turn recovery slices into the input slices that are
// missing. With the known input slices' part taken out, the recovery slice
// with exponent e_j holds the sum over the missing slices u of c_u^e_j times
// slice u (c_u: the slice's constant); the factors are that k x k matrix's
// inverse over GF(2^16): `inverse[u][j]` times the reduced recovery slice j,
// summed over j, gives slice u. False when the matrix has no inverse.
bool rebuildMatrix(const QList<quint32>& exponents, const QList<quint16>& constants,
                   QList<QList<quint16>>* inverse);

} // namespace pellam
