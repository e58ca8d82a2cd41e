#include "recovery/Gf16.h"
#include "recovery/Par2Format.h"

#include <QtTest>

#include <vector>

using namespace pellam;

// The field and the constants that every recovery slice is made from; the
// files themselves are checked with par2 in the split and join tests.
class TestPar2Arithmetic : public QObject
{
    Q_OBJECT

private slots:
    void inputConstantsAreThePublishedOnes()
    {
        const QList<quint16> expected = {2,    4,    16,    128,  256,  2048,
                                         8192, 16384, 4107, 32856, 17132};
        for (int k = 0; k < expected.size(); ++k)
            QCOMPARE(par2::inputConstant(k), expected[k]);
    }

    // Every constant a recovery set can use (there are 32768), against ones
    // made here the long way, as the format defines them: the exponents
    // n >= 1 that are no multiple of 3, 5, 17 or 257, and 2^n by shifting
    // left and reducing by the polynomial, without the field's code.
    void everyInputConstantFollowsTheDefinition()
    {
        QList<quint16> expected;
        quint32 twoToThe = 1; // 2^n, n = 0 first
        for (quint32 n = 1; n < 65535; ++n) {
            twoToThe <<= 1;
            if (twoToThe & 0x10000)
                twoToThe ^= 0x1100B;
            if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0)
                expected.append(quint16(twoToThe));
        }
        QCOMPARE(expected.size(), 32768);
        QCOMPARE(expected.mid(0, 3), (QList<quint16>{2, 4, 16}));
        // Asked for from the far end first, then in order.
        QCOMPARE(par2::inputConstant(32767), expected[32767]);
        QCOMPARE(par2::inputConstant(200), expected[200]);
        for (int k = 0; k < expected.size(); ++k) {
            if (par2::inputConstant(k) != expected[k])
                QFAIL(qPrintable(QStringLiteral("input constant %1: %2, not %3")
                                     .arg(k)
                                     .arg(par2::inputConstant(k))
                                     .arg(expected[k])));
        }
    }

    void fieldIsTheOneWithPolynomial0x1100B()
    {
        // x^15 * x = x^16 = x^12 + x^3 + x + 1.
        QCOMPARE(gf16::multiply(0x8000, 2), quint16(0x100B));
        QCOMPARE(gf16::power(2, 16), quint16(0x100B));
        QCOMPARE(gf16::multiply(gf16::divide(1234, 4321), 4321), quint16(1234));
    }

    // A region product equals the word-by-word one, whatever the regions'
    // alignment and length, an odd last byte included.
    void regionMultiplyMatchesWords_data()
    {
        QTest::addColumn<int>("srcOffset");
        QTest::addColumn<int>("destOffset");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("factor");
        QTest::newRow("aligned") << 0 << 0 << 4096 << 0x4107;
        QTest::newRow("same misalignment") << 6 << 6 << 1000 << 0x4107;
        QTest::newRow("different alignment") << 1 << 8 << 70000 << 0x4107;
        QTest::newRow("odd length") << 0 << 0 << 333 << 0x4107;
        QTest::newRow("odd and misaligned") << 3 << 2 << 99 << 0x4107;
        QTest::newRow("two bytes") << 0 << 0 << 2 << 0x4107;
        QTest::newRow("short, misaligned") << 8 << 8 << 6 << 0x4107;
        QTest::newRow("plain sum") << 0 << 0 << 4096 << 1;
        QTest::newRow("plain sum, short and odd") << 8 << 8 << 7 << 1;
    }
    void regionMultiplyMatchesWords()
    {
        QFETCH(int, srcOffset);
        QFETCH(int, destOffset);
        QFETCH(int, bytes);
        QFETCH(int, factor);
        std::vector<char> src(size_t(bytes + 64)), dest(size_t(bytes + 64));
        for (size_t k = 0; k < src.size(); ++k) {
            src[k] = char(k * 131 + 7);
            dest[k] = char(k * 17 + 3);
        }
        const std::vector<char> before = dest;
        gf16::multiplyAdd(src.data() + srcOffset, dest.data() + destOffset, bytes, quint16(factor));
        for (int w = 0; w < bytes; w += 2) {
            const quint16 word = quint16(quint8(src[size_t(srcOffset + w)]) |
                                         (w + 1 < bytes ? quint8(src[size_t(srcOffset + w + 1)])
                                                        : 0) << 8);
            const quint16 was = quint16(quint8(before[size_t(destOffset + w)]) |
                                        quint8(before[size_t(destOffset + w + 1)]) << 8);
            const quint16 now = quint16(quint8(dest[size_t(destOffset + w)]) |
                                        quint8(dest[size_t(destOffset + w + 1)]) << 8);
            QCOMPARE(now, quint16(was ^ gf16::multiply(word, quint16(factor))));
        }
        // Nothing past the region (and its high byte for an odd length).
        const size_t end = size_t(destOffset + bytes + (bytes % 2));
        for (size_t k = end; k < dest.size(); ++k)
            QCOMPARE(dest[k], before[k]);
    }
};

QTEST_GUILESS_MAIN(TestPar2Arithmetic)
#include "test_par2_arithmetic.moc"
