#include "support/IsolatedSettings.h"
#include "settings/RegFlag.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"
#include "fileio/SideWarnings.h"
#include "settings/WindowPlacement.h"

#include <QtTest>

#include <sys/stat.h>

using namespace pellam;

namespace {

const QString kKey = QStringLiteral("Software\\Pellam Software\\Kardel\\General Options");
const QString kOtherKey = QStringLiteral("Software\\Pellam Software\\Tovrin\\General Options");
const QByteArray kSection =
    "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\General Options]\n";
const QByteArray kOtherSection =
    "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Tovrin\\General Options]\n";

QByteArray storeBytes()
{
    QFile file(SettingsStore::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the store's file as another process would replace it: a new file
// under the name.
void replaceStore(const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(SettingsStore::folder()));
    QSaveFile file(SettingsStore::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.commit());
}

// Which file holds the store's name, and since when: every write of the
// store puts a new file there.
struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNs = 0;

    bool operator==(const Stamp& other) const
    {
        return device == other.device && inode == other.inode && modifiedNs == other.modifiedNs;
    }
};

Stamp storeStamp()
{
    struct stat st;
    if (::stat(QFile::encodeName(SettingsStore::filePath()).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Set in the environment of a copy of this test that stores a closed
// window's placement, as a main window does when it closes.
const char* const kClosingWindowVariable = "PELLAM_TEST_BATCH_CLOSING_WINDOW";
const QString kWindowKey = QStringLiteral("Software\\Pellam Software\\Kardel\\Window Settings");

int runClosingWindow()
{
    storeClosedWindow(kWindowKey, QRect(10, 20, 300, 400), 55, true, QSize(1024, 768));
    return 0;
}

} // namespace

// Batches of the settings store: read once, changes written once at the end,
// merged into what other processes wrote meanwhile.
class TestSettingsBatch : public QObject
{
    Q_OBJECT

private slots:
    // The batch reads the store at its first operation and then no more; at
    // its end its own change is made to the file as it stands then, so the
    // values another process wrote meanwhile stay, a value the batch only
    // read is not written back over them, and the batch's change is added.
    void changesMergeIntoTheFileAtTheEnd()
    {
        IsolatedSettings settings;
        replaceStore("REGEDIT4\n\n" + kSection + "\"Read\"=dword:00000001\n");
        {
            SettingsStore::Batch batch;
            QCOMPARE(RegReadInteger(kKey, QStringLiteral("Read"), 0), 1);
            // Another run saves its own values in the meantime.
            const QByteArray others = "REGEDIT4\n\n" + kSection + "\"Read\"=dword:00000002\n\n" +
                                      kOtherSection + "\"Theirs\"=\"kept\"\n\n";
            replaceStore(others);
            QCOMPARE(RegReadInteger(kKey, QStringLiteral("Read"), 0), 1); // read once
            QVERIFY(!RegKeyExists(kOtherKey, false));
            QVERIFY(RegWriteInteger(kKey, QStringLiteral("Mine"), 5));
            QVERIFY(RegWriteInteger(kKey, QStringLiteral("Read"), 1)); // as read: no change
            QCOMPARE(RegReadInteger(kKey, QStringLiteral("Mine"), 0), 5);
            QCOMPARE(storeBytes(), others); // nothing written before the end
            QVERIFY(batch.end());
        }
        QCOMPARE(storeBytes(), "REGEDIT4\n\n" + kSection +
                                   "\"Read\"=dword:00000002\n"
                                   "\"Mine\"=dword:00000005\n\n" +
                                   kOtherSection + "\"Theirs\"=\"kept\"\n\n");
    }

    // A batch that changes nothing leaves the file alone: not written, not
    // even in the form the store writes (this one ends without the blank
    // line the store puts after each key).
    void unchangedStoreIsNotWritten_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("reads only") << 0;
        QTest::newRow("the stored values written again") << 1;
        QTest::newRow("a change undone") << 2;
        QTest::newRow("existing key created") << 3;
        QTest::newRow("opt-in value left off") << 4;
    }

    void unchangedStoreIsNotWritten()
    {
        QFETCH(int, what);
        IsolatedSettings settings;
        const QByteArray bytes = "REGEDIT4\n\n" + kSection +
                                 "\"Flag\"=dword:00000001\n"
                                 "\"Text\"=\"a\"\n";
        replaceStore(bytes);
        const Stamp before = storeStamp();
        QVERIFY(before.inode != 0);
        {
            SettingsStore::Batch batch;
            switch (what) {
            case 0:
                QVERIFY(RegReadFlag(kKey, QStringLiteral("Flag")));
                QCOMPARE(RegReadString(kKey, QStringLiteral("Text"), QString()),
                         QStringLiteral("a"));
                QCOMPARE(RegReadInteger(kKey, QStringLiteral("Missing"), 7), 7);
                break;
            case 1:
                QVERIFY(RegWriteFlag(kKey, QStringLiteral("Flag"), true));
                QVERIFY(RegWriteString(kKey, QStringLiteral("Text"), QStringLiteral("a")));
                break;
            case 2:
                QVERIFY(RegWriteString(kKey, QStringLiteral("Text"), QStringLiteral("b")));
                QVERIFY(RegWriteString(kKey, QStringLiteral("Text"), QStringLiteral("a")));
                break;
            case 3:
                QVERIFY(RegKeyExists(kKey, true));
                QVERIFY(RegKeyExists(QStringLiteral("Software\\Pellam Software"), true));
                break;
            case 4:
                RegWriteOptInFlag(kKey, QStringLiteral("Opt In"), false);
                break;
            }
            QVERIFY(batch.end());
        }
        QCOMPARE(storeBytes(), bytes);
        QVERIFY(storeStamp() == before);
    }

    // Without a store, a batch that only asks whether a key exists makes no
    // folder and no file; one that creates a key makes both at its end.
    void freshStoreIsMadeAtTheEnd()
    {
        IsolatedSettings settings;
        {
            SettingsStore::Batch batch;
            QVERIFY(!RegKeyExists(kKey, false));
        }
        QVERIFY(!QFileInfo::exists(SettingsStore::folder()));
        {
            SettingsStore::Batch batch;
            QVERIFY(!RegKeyExists(kKey, false));
            QVERIFY(RegKeyExists(kKey, true));
            QVERIFY(RegKeyExists(kKey, false));
            QVERIFY(RegWriteString(kKey, QStringLiteral("Text"), QStringLiteral("t")));
            QVERIFY(!QFileInfo::exists(SettingsStore::filePath()));
        }
        QCOMPARE(RegReadString(kKey, QStringLiteral("Text"), QString()), QStringLiteral("t"));
    }

    // A batch opened inside another joins it: only the outermost end writes.
    void nestedBatchWritesAtTheOuterEnd()
    {
        IsolatedSettings settings;
        replaceStore("REGEDIT4\n\n" + kSection);
        const QByteArray before = storeBytes();
        {
            SettingsStore::Batch outer;
            {
                SettingsStore::Batch inner;
                QVERIFY(RegWriteInteger(kKey, QStringLiteral("Inner"), 1));
                QVERIFY(inner.end());
                QVERIFY(inner.end()); // once only
            }
            QCOMPARE(storeBytes(), before);
            QCOMPARE(RegReadInteger(kKey, QStringLiteral("Inner"), 0), 1);
            QVERIFY(RegWriteInteger(kKey, QStringLiteral("Outer"), 2));
        }
        QCOMPARE(storeBytes(), "REGEDIT4\n\n" + kSection +
                                   "\"Inner\"=dword:00000001\n"
                                   "\"Outer\"=dword:00000002\n\n");
        // With the batch ended, each operation goes to the file again.
        QVERIFY(RegWriteInteger(kKey, QStringLiteral("After"), 3));
        QVERIFY(storeBytes().contains("\"After\"=dword:00000003\n"));
    }

    // Changes that cannot be saved at the end make end() false, and the user
    // is told once.
    void unsavedBatchIsTold()
    {
        IsolatedSettings settings;
        QFile blocker(SettingsStore::folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
        blocker.close();
        QStringList told;
        setSideWarningSink([&told](const QString& text) { told.append(text); });
        {
            SettingsStore::Batch batch;
            QVERIFY(RegWriteInteger(kKey, QStringLiteral("A"), 1));
            QVERIFY(RegWriteInteger(kKey, QStringLiteral("B"), 2));
            QVERIFY(told.isEmpty());
            QVERIFY(!batch.end());
        }
        setSideWarningSink({});
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("could not be saved")),
                 qPrintable(told.first()));
    }

    // A window that closes writes its placement in one replacement of the
    // store: with the second rename onto the store failing (the
    // pellam_faults library), every value is still saved and nothing is
    // told.
    void closedWindowIsOneWrite()
    {
        IsolatedSettings settings;
        replaceStore("REGEDIT4\n\n");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.configHome());
        env.insert(QString::fromLatin1(kClosingWindowVariable), QStringLiteral("1"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULTS_LIBRARY));
        env.insert(QStringLiteral("PELLAM_FAULTS"), QStringLiteral("rename:registry.reg#2=EIO"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QByteArray err = child.readAllStandardError();
        QVERIFY2(!err.contains("could not be saved"), err.constData());
        QCOMPARE(storeBytes(),
                 "REGEDIT4\n\n"
                 "[HKEY_CURRENT_USER\\Software]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Pellam Software]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Pellam Software\\Kardel\\Window Settings]\n"
                 "\"Top\"=dword:00000014\n"
                 "\"Left\"=dword:0000000a\n"
                 "\"Height\"=dword:00000190\n"
                 "\"Width\"=dword:0000012c\n"
                 "\"Source Header Split\"=dword:00000037\n"
                 "\"Maximized\"=dword:00000001\n"
                 "\"Desktop Height\"=dword:00000300\n"
                 "\"Desktop Width\"=dword:00000400\n\n");
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kClosingWindowVariable))
        return runClosingWindow();
    TestSettingsBatch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_batch.moc"
