/*
 * Checks the registry-style functions that keep text and integer values under backslash-separated
 * keys in a settings file. Tests that use the store normally create an IsolatedSettings before
 * their first Reg call, so that they start from an empty store. Most then write through the
 * functions and read back through them. Where the file itself matters, storeBytes() fetches its
 * raw content, to show that a call changed nothing or left no duplicate entry.
 */
#include "support/IsolatedSettings.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"

#include <QtTest>

#include <limits>

using namespace pellam;

namespace {

// The path is relative to the current user's root: in the file it appears with HKEY_CURRENT_USER
// in front.
const QString kKey = QStringLiteral("Software\\Pellam Software\\Kardel\\General Options");

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here.
QByteArray storeBytes()
{
    QFile file(SettingsStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a row puts into the store before the read under test. Nothing leaves both the value and its
// key missing.
enum class Stored { Nothing, Text, Integer };

// A failed QVERIFY returns from this helper only. The test is marked as failed, but its caller
// still goes on to the read.
void store(Stored kind, const QString& name, const QString& text, qint32 integer)
{
    if (kind == Stored::Text)
        QVERIFY(RegWriteString(kKey, name, text));
    else if (kind == Stored::Integer)
        QVERIFY(RegWriteInteger(kKey, name, integer));
}

} // namespace

// Needed for Stored to be a test data column. It has to stand outside the namespace and before the
// first addColumn<Stored>().
Q_DECLARE_METATYPE(Stored)

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // The default serves only when the value exists but is not text. A missing value gives an
    // empty string, whatever the default.
    void readString_data()
    {
        QTest::addColumn<Stored>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("integer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing value ignores default") << Stored::Nothing << "" << 0 << "";
        // The stored 720 is neither converted to "720" nor lost as empty: the caller's default
        // "1440" comes back.
        QTest::newRow("integer value gives default") << Stored::Integer << "" << 720 << "1440";
        QTest::newRow("text value") << Stored::Text << "2880" << 0 << "2880";
        QTest::newRow("empty text ignores default") << Stored::Text << "" << 0 << "";
        // Five characters go in and two come out, as the text is cut at the NUL.
        QTest::newRow("text ends at NUL")
            << Stored::Text << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << 0 << "ab";
    }
    void readString()
    {
        QFETCH(Stored, kind);
        QFETCH(QString, text);
        QFETCH(qint32, integer);
        QFETCH(QString, expected);
        IsolatedSettings settings;
        store(kind, QStringLiteral("Default Segment Size"), text, integer);
        const QString read =
            RegReadString(kKey, QStringLiteral("Default Segment Size"), QStringLiteral("1440"));
        QCOMPARE(read, expected);
    }

    // Unlike the text read, a missing value gives the default here. Text is not parsed as a number
    // either: a stored "5" still gives 99.
    void readInteger_data()
    {
        QTest::addColumn<Stored>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("integer");
        QTest::addColumn<qint32>("expected");
        QTest::newRow("missing value gives default") << Stored::Nothing << "" << 0 << 99;
        QTest::newRow("text value gives default") << Stored::Text << "5" << 0 << 99;
        QTest::newRow("empty text gives default") << Stored::Text << "" << 0 << 99;
        // Zero and minus one are ordinary values and must not be taken for a missing one.
        QTest::newRow("zero") << Stored::Integer << "" << 0 << 0;
        QTest::newRow("minus one") << Stored::Integer << "" << -1 << -1;
        // The two limits check that the sign and all 32 bits survive the store.
        QTest::newRow("lowest") << Stored::Integer << "" << std::numeric_limits<qint32>::min()
                                << std::numeric_limits<qint32>::min();
        QTest::newRow("highest") << Stored::Integer << "" << std::numeric_limits<qint32>::max()
                                 << std::numeric_limits<qint32>::max();
    }
    void readInteger()
    {
        QFETCH(Stored, kind);
        QFETCH(QString, text);
        QFETCH(qint32, integer);
        QFETCH(qint32, expected);
        IsolatedSettings settings;
        store(kind, QStringLiteral("Destination Media"), text, integer);
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Destination Media"), 99), expected);
    }

    // Reading has a side effect: it creates the key along with its parents. The row chooses which
    // of the two read functions does it.
    void readCreatesMissingKey_data()
    {
        QTest::addColumn<bool>("asInteger");
        QTest::newRow("text read") << false;
        QTest::newRow("integer read") << true;
    }
    void readCreatesMissingKey()
    {
        QFETCH(bool, asInteger);
        IsolatedSettings settings;
        const QString key = QStringLiteral("Software\\Pellam Software\\Tovrin\\Settings");
        QVERIFY(!RegKeyExists(key, false));
        // The two reads differ on a missing value: the integer read returns its default 7, the
        // text read returns an empty string and not "x".
        if (asInteger)
            QCOMPARE(RegReadInteger(key, QStringLiteral("Flash"), 7), 7);
        else
            QCOMPARE(RegReadString(key, QStringLiteral("Sound"), QStringLiteral("x")), QString());
        QVERIFY(RegKeyExists(key, false));
        QVERIFY(RegKeyExists(QStringLiteral("Software\\Pellam Software"), false));
    }

    void keyExistsWithoutCreateCreatesNothing()
    {
        IsolatedSettings settings;
        const QString key = QStringLiteral("Software\\Pellam Software\\Kardel");
        QVERIFY(!RegKeyExists(key, false));
        QVERIFY(!QFileInfo::exists(SettingsStore::filePath()));

        // An unrelated key makes the file exist, so the queries below search real content. It also
        // creates the shared parent "Software", but nothing below "Software\Pellam Software".
        QVERIFY(RegWriteInteger(QStringLiteral("Software\\Other"), QStringLiteral("A"), 1));
        const QByteArray before = storeBytes();
        QVERIFY(!RegKeyExists(key, false));
        QVERIFY(!RegKeyExists(QStringLiteral("Software\\Pellam Software"), false));
        QCOMPARE(storeBytes(), before);
        // Asked once more because an earlier query could have added the key in memory without
        // changing the file.
        QVERIFY(!RegKeyExists(key, false));
    }

    // Creating the deepest key must make every level above it a key too, but nothing below it.
    void keyExistsWithCreateCreatesWholePath()
    {
        IsolatedSettings settings;
        QVERIFY(RegKeyExists(kKey, true));
        QVERIFY(RegKeyExists(QStringLiteral("Software"), false));
        QVERIFY(RegKeyExists(QStringLiteral("Software\\Pellam Software"), false));
        QVERIFY(RegKeyExists(QStringLiteral("Software\\Pellam Software\\Kardel"), false));
        QVERIFY(RegKeyExists(kKey, false));
        QVERIFY(!RegKeyExists(kKey + QStringLiteral("\\Deeper"), false));
        // Creating an existing key again succeeds and changes nothing.
        const QByteArray before = storeBytes();
        QVERIFY(RegKeyExists(kKey, true));
        QCOMPARE(storeBytes(), before);
    }

    // A name holds one value of one kind. After 700 is written as an integer, the text read finds
    // the wrong kind and gives "dflt"; after "800" is written as text, the integer read gives -5.
    void writeReplacesValueOfOtherKind()
    {
        IsolatedSettings settings;
        const QString name = QStringLiteral("Custom Size");
        QVERIFY(RegWriteString(kKey, name, QStringLiteral("700")));
        QVERIFY(RegWriteInteger(kKey, name, 700));
        QCOMPARE(RegReadInteger(kKey, name, -5), 700);
        QCOMPARE(RegReadString(kKey, name, QStringLiteral("dflt")), QStringLiteral("dflt"));

        QVERIFY(RegWriteString(kKey, name, QStringLiteral("800")));
        QCOMPARE(RegReadString(kKey, name, QStringLiteral("dflt")), QStringLiteral("800"));
        QCOMPARE(RegReadInteger(kKey, name, -5), -5);
        // The name occurs once in the file, so each write replaced the entry and did not add a
        // second one.
        QCOMPARE(storeBytes().count("Custom Size"), 1);
    }

    void textRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("quotes") << QStringLiteral("say \"hi\" \"");
        // Ends in a backslash, which would escape the closing quote if it were written unchanged.
        QTest::newRow("backslashes") << QStringLiteral("C:\\Windows\\Media\\");
        // These are literal characters: the last two are a backslash and an n, and must not come
        // back as a line break.
        QTest::newRow("escape look-alikes") << QStringLiteral("\\\" \\\\ \\n");
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße – ☃ 日本");
        QTest::newRow("line break") << QStringLiteral("first\nsecond");
        // Holds a CR LF pair and a CR at the very end, neither of which may be normalised or
        // trimmed.
        QTest::newRow("carriage return") << QStringLiteral("a\r\nb\r");
        QTest::newRow("tab") << QStringLiteral("a\tb");
        // Looks like a key header followed by a value, and must still be read as plain text.
        QTest::newRow("brackets and equals") << QStringLiteral("[x]=\"y\"");
        QTest::newRow("outer blanks") << QStringLiteral("  padded  ");
        QTest::newRow("long with break") << QString(500, QLatin1Char('z')) + QStringLiteral("\n!");
    }
    // The text is written between two other values, so that badly escaped text running into its
    // neighbours is noticed as well.
    void textRoundTrip()
    {
        QFETCH(QString, text);
        IsolatedSettings settings;
        QVERIFY(RegWriteString(kKey, QStringLiteral("Before"), QStringLiteral("b")));
        QVERIFY(RegWriteString(kKey, QStringLiteral("Text"), text));
        QVERIFY(RegWriteString(kKey, QStringLiteral("After"), QStringLiteral("a")));
        QCOMPARE(RegReadString(kKey, QStringLiteral("Text"), QStringLiteral("dflt")), text);
        QCOMPARE(RegReadString(kKey, QStringLiteral("Before"), QString()), QStringLiteral("b"));
        QCOMPARE(RegReadString(kKey, QStringLiteral("After"), QString()), QStringLiteral("a"));
    }

    void namesAreCaseInsensitive()
    {
        IsolatedSettings settings;
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Destination Media"), 1));
        const QString upperKey = kKey.toUpper();
        QVERIFY(RegKeyExists(upperKey, false));
        QCOMPARE(RegReadInteger(upperKey, QStringLiteral("destination media"), -1), 1);

        // Writing under other spellings must change the existing value, not add one beside it.
        QVERIFY(RegWriteInteger(upperKey, QStringLiteral("DESTINATION MEDIA"), 2));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Destination Media"), -1), 2);

        // The first-written spelling is kept, and nothing is doubled.
        QVERIFY(RegKeyExists(QStringLiteral("software\\pellam software\\kardel\\New"), true));
        const QByteArray bytes = storeBytes();
        QCOMPARE(bytes.count("\"Destination Media\"=dword:00000002"), 1);
        // Lower-casing the whole file first also catches a duplicate written in another spelling.
        QCOMPARE(bytes.toLower().count("destination media"), 1);
        QCOMPARE(bytes.count("[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\General "
                             "Options]"),
                 1);
        QCOMPARE(bytes.count("[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\New]"), 1);
        // The closing bracket limits the match to the parent key itself, not the longer keys that
        // begin with it.
        QCOMPARE(bytes.toLower().count("[hkey_current_user\\software]"), 1);
    }

    // "Flash" is the start of "Flash Count", and the other key ends in the same "General Options".
    // Neither likeness may mix up the values.
    void valuesAreKeptApart()
    {
        IsolatedSettings settings;
        const QString other = QStringLiteral("Software\\Pellam Software\\Tovrin\\General Options");
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Flash"), 1));
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("Flash Count"), 2));
        QVERIFY(RegWriteInteger(other, QStringLiteral("Flash"), 3));
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash"), 0), 1);
        QCOMPARE(RegReadInteger(kKey, QStringLiteral("Flash Count"), 0), 2);
        QCOMPARE(RegReadInteger(other, QStringLiteral("Flash"), 0), 3);
    }

    void unusableStoreFallsBack()
    {
        // The settings folder cannot be made: a plain file stands in its way.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("config")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The results are collected in variables and checked only after the variable has been set
        // again. A failing check returns at once and would leave the blocked folder in force for
        // whatever runs next.
        const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", blocker.fileName().toLocal8Bit());

        const bool created = RegKeyExists(kKey, true);
        const bool wroteText = RegWriteString(kKey, QStringLiteral("T"), QStringLiteral("x"));
        const bool wroteInteger = RegWriteInteger(kKey, QStringLiteral("I"), 5);
        const QString text = RegReadString(kKey, QStringLiteral("T"), QStringLiteral("dflt"));
        const qint32 integer = RegReadInteger(kKey, QStringLiteral("I"), 42);
        const bool exists = RegKeyExists(kKey, false);
        qputenv("XDG_CONFIG_HOME", previous);

        QVERIFY(!created);
        QVERIFY(!wroteText);
        QVERIFY(!wroteInteger);
        // The usual rules for missing values hold even without a store: empty text, but the
        // default for an integer.
        QCOMPARE(text, QString());
        QCOMPARE(integer, 42);
        QVERIFY(!exists);
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
