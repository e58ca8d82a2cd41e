/*
 * Inverts a square matrix of field powers by elimination with row swaps, repeating each row
 * operation on a second matrix that starts as the identity. `inverse` is written only on success.
 */
#include "recovery/RebuildMatrix.h"

#include "recovery/Gf16.h"

namespace pellam {

bool rebuildMatrix(const QList<quint32>& exponents, const QList<quint16>& constants,
                   QList<QList<quint16>>* inverse)
{
    const int k = int(constants.size());
    // Two empty lists pass: k is 0, no loop runs and the inverse is empty.
    if (exponents.size() != k)
        return false;
    // Gauss-Jordan elimination on [A | I]; adding is XOR.
    QList<QList<quint16>> a(k, QList<quint16>(k));
    QList<QList<quint16>> b(k, QList<quint16>(k, 0));
    for (int j = 0; j < k; ++j) {
        for (int u = 0; u < k; ++u)
            a[j][u] = gf16::power(constants[u], exponents[j]);
        b[j][j] = 1;
    }
    for (int col = 0; col < k; ++col) {
        // Rows above `col` already hold their own pivots, so the search starts here. Two equal
        // exponents make equal rows, which run out of pivots and give false.
        int pivot = col;
        while (pivot < k && a[pivot][col] == 0)
            ++pivot;
        if (pivot == k)
            return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        // Copied first: the loop turns a[col][col] into 1, and later columns still need the old
        // value.
        const quint16 scale = a[col][col];
        for (int c = 0; c < k; ++c) {
            a[col][c] = gf16::divide(a[col][c], scale);
            b[col][c] = gf16::divide(b[col][c], scale);
        }
        // Rows above are cleared too, so no back substitution follows.
        for (int row = 0; row < k; ++row) {
            const quint16 factor = a[row][col];
            if (row == col || factor == 0)
                continue;
            for (int c = 0; c < k; ++c) {
                a[row][c] ^= gf16::multiply(factor, a[col][c]);
                b[row][c] ^= gf16::multiply(factor, b[col][c]);
            }
        }
    }
    // Row j of the solved system now gives unknown j: b is the inverse.
    *inverse = b;
    return true;
}

} // namespace pellam
