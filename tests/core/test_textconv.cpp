/*
 * Checks the conversions between text and integers, and the key filter for digit input, against
 * tables of rows. Qt Test runs a test function once for each row of the function with the same
 * name plus "_data", and QFETCH picks the columns up by name, so column names and types must agree
 * in both. Text that is not a whole valid number is expected to give 0 rather than an error, so 0
 * alone doesn't tell a caller whether parsing worked.
 */
#include "setformat/TextConv.h"

#include <QtTest>

using namespace pellam;

class TestTextConv : public QObject
{
    Q_OBJECT

private slots:
    void textToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("leading blank") << " 42" << 42;
        // Blanks are skipped only in front of the number: " 42" gives 42, while "42 " counts as
        // malformed and gives 0.
        QTest::newRow("trailing blank") << "42 " << 0;
        QTest::newRow("plus") << "+7" << 7;
        QTest::newRow("minus blank digit") << "- 5" << 0;
        QTest::newRow("leading zeros") << "00012" << 12;
        QTest::newRow("hex upper") << "$1F" << 31;
        QTest::newRow("hex lower") << "$1f" << 31;
        QTest::newRow("sign and hex") << "-$1" << 0;
        // Hex digits are taken as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 the lowest
        // value.
        QTest::newRow("hex all ones") << "$FFFFFFFF" << -1;
        QTest::newRow("hex lowest") << "$80000000" << qint32(-2147483647 - 1);
        // The value decides, not the digit count: this one needs 33 bits and gives 0, while the
        // nine digits of $000000001 give 1.
        QTest::newRow("hex nine digits") << "$100000000" << 0;
        QTest::newRow("hex leading zeros") << "$000000001" << 1;
        QTest::newRow("lone dollar") << "$" << 0;
        QTest::newRow("max") << "2147483647" << 2147483647;
        QTest::newRow("max plus one") << "2147483648" << 0;
        QTest::newRow("min") << "-2147483648" << qint32(-2147483647 - 1);
        QTest::newRow("min minus one") << "-2147483649" << 0;
        QTest::newRow("digits then letter") << "12a" << 0;
        QTest::newRow("blanks only") << "   " << 0;
        QTest::newRow("lone sign") << "-" << 0;
        QTest::newRow("tab is not a blank") << "\t5" << 0;
        QTest::newRow("huge") << "99999999999999999999999" << 0;
    }
    void textToInt()
    {
        QFETCH(QString, text);
        QFETCH(qint32, expected);
        QCOMPARE(TextToInt(text), expected);
    }

    void textToInt64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        // The casts are needed because Qt Test checks the type of each value against its column,
        // and a plain 100 is an int.
        QTest::newRow("small") << "100" << qint64(100);
        QTest::newRow("3 GB") << "3221225472" << qint64(3221225472LL);
        QTest::newRow("max") << "9223372036854775807" << qint64(9223372036854775807LL);
        QTest::newRow("overflow") << "9223372036854775808" << qint64(0);
        QTest::newRow("trailing letters") << "100 bytes" << qint64(0);
        QTest::newRow("hex") << "$100000000" << qint64(4294967296LL);
    }
    void textToInt64()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(TextToInt64(text), expected);
    }

    void intToText_data()
    {
        QTest::addColumn<qint32>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0 << "0";
        QTest::newRow("negative") << -5 << "-5";
        QTest::newRow("lowest") << qint32(-2147483647 - 1) << "-2147483648";
        QTest::newRow("highest") << 2147483647 << "2147483647";
    }
    void intToText()
    {
        QFETCH(qint32, value);
        QFETCH(QString, expected);
        QCOMPARE(IntToText(value), expected);
        // The round trip includes the lowest value, whose digits without the sign would not fit a
        // qint32.
        QCOMPARE(TextToInt(IntToText(value)), value);
    }

    void digitKeyFilter_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit") << QChar('7') << true;
        QTest::newRow("backspace") << QChar(8) << true;
        QTest::newRow("letter") << QChar('a') << false;
        QTest::newRow("minus") << QChar('-') << false;
        QTest::newRow("full stop") << QChar('.') << false;
        QTest::newRow("enter") << QChar(13) << false;
        QTest::newRow("ctrl-v") << QChar(22) << false;
    }
    void digitKeyFilter()
    {
        QFETCH(QChar, key);
        QFETCH(bool, passes);
        int beeps = 0;
        setWarningBeepHook([&beeps] { ++beeps; });
        // The filter changes its argument, so it gets a copy and the fetched key stays intact for
        // the comparison.
        QChar k = key;
        const QChar result = DigitKeyFilter(k);
        // The hook refers to the local counter, so it is removed before the comparisons: a failing
        // QCOMPARE returns at once and would leave it behind.
        setWarningBeepHook({});
        QCOMPARE(result, passes ? key : QChar(0));
        QCOMPARE(k, result);
        QCOMPARE(beeps, passes ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestTextConv)
#include "test_textconv.moc"
