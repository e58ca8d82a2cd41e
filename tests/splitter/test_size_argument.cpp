/*
 * Table-driven checks of two parsers that turn argument text into an ArgumentNumber, and of the
 * function that divides a file into pieces. Each _data method fills rows that Qt Test feeds one at
 * a time to the method of the same name without the suffix. In the parser tables a 0 in the result
 * column stands for a refusal, so that one column drives both the value check and the ok() check.
 * The piece test lists no expected sizes; it checks the sum, the smallest piece and the spread
 * instead.
 */
#include "splitter/engine/SizeArgument.h"
#include "splitter/engine/SplitPlan.h"

#include <QtTest>

using namespace kardel;

// Sizes and piece counts as the command line reads them.
class TestSizeArgument : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes"); // 0: refused
        QTest::newRow("plain kilobytes") << "1420" << qint64(1420) * 1024;
        QTest::newRow("one kilobyte") << "1" << qint64(1024);
        QTest::newRow("plus sign") << "+2" << qint64(2048);
        QTest::newRow("K") << "64K" << qint64(64) * 1024;
        QTest::newRow("k") << "64k" << qint64(64) * 1024;
        QTest::newRow("KiB") << "64KiB" << qint64(64) * 1024;
        QTest::newRow("M") << "10M" << qint64(10) * 1024 * 1024;
        QTest::newRow("MiB") << "10MiB" << qint64(10) * 1024 * 1024;
        // The parentheses keep the shift out of the stream chain; without them the row would be
        // given 3 and then 30 as two separate values.
        QTest::newRow("G") << "3G" << (qint64(3) << 30);
        QTest::newRow("T") << "1T" << (qint64(1) << 40);
        // A B after K, M, G or T switches to powers of 1000, while the bare letter and the iB form
        // use powers of 1024: 1440KB is 1440000 bytes, where 1440K would be 1474560.
        QTest::newRow("KB") << "1440KB" << qint64(1440000);
        QTest::newRow("kB") << "1kB" << qint64(1000);
        QTest::newRow("MB") << "700MB" << qint64(700000000);
        QTest::newRow("GB") << "4GB" << qint64(4000000000);
        QTest::newRow("TB") << "2TB" << qint64(2000000000000);
        // 8388607 is 2^23 - 1, so the product is 2^63 - 2^40, the largest whole number of T that a
        // qint64 can hold.
        QTest::newRow("largest") << "8388607T" << qint64(8388607) * (qint64(1) << 40);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("zero with unit") << "0M" << qint64(0);
        QTest::newRow("negative") << "-5" << qint64(0);
        QTest::newRow("negative with unit") << "-5M" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("fraction") << "1.5M" << qint64(0);
        QTest::newRow("blank inside") << "10 M" << qint64(0);
        QTest::newRow("unit alone") << "M" << qint64(0);
        QTest::newRow("unknown unit") << "10X" << qint64(0);
        QTest::newRow("bytes letter") << "10B" << qint64(10);
        QTest::newRow("one byte") << "1B" << qint64(1);
        QTest::newRow("zero bytes") << "0B" << qint64(0);
        QTest::newRow("small b, GNU's 512-byte blocks") << "10b" << qint64(0);
        QTest::newRow("bytes letter twice") << "10BB" << qint64(0);
        QTest::newRow("larger unit") << "1P" << qint64(0);
        QTest::newRow("unit twice") << "10MM" << qint64(0);
        // 2^23 times 2^40 is 2^63, one more than the largest qint64, so the multiplication must be
        // refused rather than wrap to a negative size.
        QTest::newRow("overflow by unit") << "8388608T" << qint64(0);
        QTest::newRow("overflow by digits") << "99999999999999999999" << qint64(0);
        // The digits alone fit: this is 2^53. The implied factor of 1024 brings it to 2^63, so
        // text without a unit needs the overflow check as well.
        QTest::newRow("overflow of kilobytes") << "9007199254740992" << qint64(0);
    }
    void sizes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        const ArgumentNumber parsed = parseSizeArgument(text);
        // A refused text must leave value at 0, not at the number read so far: "10X" may not come
        // back as 10.
        QCOMPARE(parsed.value, bytes);
        // A refusal always says why, on one line.
        QCOMPARE(parsed.ok(), bytes != 0);
        QVERIFY(!parsed.reason.contains('\n'));
    }

    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("one") << "1" << qint64(1);
        QTest::newRow("many") << "999" << qint64(999);
        // The parser passes 1000 through and reports ok, so an upper limit on the count is not
        // applied at this step.
        QTest::newRow("more than allowed") << "1000" << qint64(1000);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("negative") << "-3" << qint64(0);
        QTest::newRow("unit") << "3K" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("overflow") << "99999999999999999999" << qint64(0);
    }
    void counts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        const ArgumentNumber parsed = parseCountArgument(text);
        QCOMPARE(parsed.value, count);
        QCOMPARE(parsed.ok(), count != 0);
    }

    // Pieces differ by at most one byte and add up to the file.
    void pieces_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("pieces");
        QTest::newRow("even") << qint64(300) << qint64(3);
        QTest::newRow("remainder") << qint64(1000003) << qint64(7);
        QTest::newRow("one byte each") << qint64(5) << qint64(5);
        QTest::newRow("one piece") << qint64(12345) << qint64(1);
        // The + binds tighter than the outer <<, so 3221225489 goes in as one value. It is beyond
        // a signed 32-bit int, which shows up arithmetic done in too narrow a type.
        QTest::newRow("large") << (qint64(3) << 30) + 17 << qint64(999);
    }
    void pieces()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, pieces);
        qint64 total = 0;
        // The two extremes start at the wrong ends, so that the first piece replaces both; with
        // one piece of 12345 bytes they end up equal.
        qint64 smallest = size;
        qint64 largest = 0;
        for (qint64 k = 0; k < pieces; ++k) {
            const qint64 b = plan::pieceBytes(size, pieces, k);
            total += b;
            smallest = qMin(smallest, b);
            largest = qMax(largest, b);
        }
        QCOMPARE(total, size);
        QVERIFY(smallest >= 1);
        // For 1000003 bytes in 7 pieces the quotient is 142857 and the remainder 4, so four pieces
        // get 142858 bytes and three get 142857.
        QVERIFY(largest - smallest <= 1);
        // Larger pieces come first, so every piece after the first is no larger.
        QVERIFY(plan::pieceBytes(size, pieces, 0) == largest);
    }
};

QTEST_GUILESS_MAIN(TestSizeArgument)
#include "test_size_argument.moc"
