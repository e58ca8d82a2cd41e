/*
 * Checks how plan::countOfText and plan::segmentBytesOfText turn text into numbers. Both are given
 * the same table of texts, and the byte size must be 1024 times the count. Text that is not wholly
 * a number gives 0 rather than an error.
 */
#include "splitter/engine/SplitPlan.h"

#include <QtTest>

using namespace kardel;

// The window's segment size box and segment count label read back as the
// numbers a split request carries.
class TestWindowTexts : public QObject
{
    Q_OBJECT

private slots:
    void readAsTextToIntReadsThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("list item") << "1420" << qint64(1420);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("blanks only") << "   " << qint64(0);
        QTest::newRow("letters") << "abcd" << qint64(0);
        QTest::newRow("Custom") << "Custom" << qint64(0);
        QTest::newRow("leading blanks") << "  64" << qint64(64);
        // Blanks are skipped in front of a number but spoil it when they follow.
        QTest::newRow("trailing blank") << "64 " << qint64(0);
        QTest::newRow("plus sign") << "+5" << qint64(5);
        QTest::newRow("negative") << "-5" << qint64(-5);
        // 3E8 is 3 * 256 + 14 * 16 + 8 = 1000. Only the $ prefix is read as hexadecimal, as the
        // next row shows.
        QTest::newRow("hexadecimal") << "$3E8" << qint64(1000);
        QTest::newRow("C hexadecimal") << "0x10" << qint64(0);
        QTest::newRow("exponent") << "1e3" << qint64(0);
        QTest::newRow("leading zeros") << "0064" << qint64(64);
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        // One past the largest 32-bit value gives 0 and does not wrap to a negative number.
        QTest::newRow("past 32 bits") << "2147483648" << qint64(0);
    }
    void readAsTextToIntReadsThem()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        // The product is 64-bit, so the "largest" row gives 2199023254528 bytes without
        // overflowing.
        QCOMPARE(plan::segmentBytesOfText(text), number * 1024);
        QCOMPARE(plan::countOfText(text), number);
    }

    // A count the label shows is written back unchanged in the refusal that
    // quotes it.
    void shownCountsReadBackUnchanged()
    {
        for (const QString& shown :
             {QStringLiteral("1000"), QStringLiteral("1001"), QStringLiteral("2147483647")})
            QCOMPARE(QString::number(plan::countOfText(shown)), shown);
    }
};

QTEST_GUILESS_MAIN(TestWindowTexts)
#include "test_window_texts.moc"
