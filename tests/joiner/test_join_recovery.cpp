/*
 * Runs the join engine's selection and join calls against a ScriptedHost, with no window. For each
 * data row a file is split into three segments in a temporary folder, par2 recovery data is added,
 * the segments are damaged as the row says, and the set is joined. The host's log records what was
 * told; its end, the outcome and the files in both folders are compared with the row. The order
 * matters: the recovery data has to be made from sound segments, and the set's file list is taken
 * after the damage.
 */
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromFolder.h"
#include "joiner/engine/JoinerSettings.h"
#include "support/RecoveryFixtures.h"
#include "settings/Registry.h"
#include "support/ScriptedHost.h"
#include "SplitIntoFolder.h"
#include "support/TestFiles.h"
#include "joiner/ui/JoinSignals.h"

#include <QtTest>

using namespace pellam;
namespace fx = recoveryfixtures;

// The join engine with a set that carries recovery data, as the window runs
// it: what the user is told, in which order, and what is left behind.
class TestJoinRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!fx::havePar2())
            QSKIP("par2 is not installed");
    }

    // A rebuilt segment is told in an info message after the busy state and
    // before "Join complete!"; a refusal or a stop during the check leaves
    // nothing in the destination folder and the set as it was.
    void joinTellsAndCleansUp_data()
    {
        // One entry per segment, by position; an empty string leaves that segment as it is.
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<bool>("stop");
        // Carried as a plain int, so the enum needs no metatype declaration to be a test column.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("one missing")
            << QStringList{"", "delete", ""} << false << int(tovrin::Outcome::Completed)
            << QStringList{"idle",
                           "info: Report.001 was missing and has been rebuilt from the recovery "
                           "data.",
                           "info: Join complete!", "progress: 0"};
        QTest::newRow("three bad")
            << QStringList{"flip", "delete", "truncate"} << false << int(tovrin::Outcome::Refused)
            << QStringList{"error: 3 segments are missing or damaged, and the recovery data can "
                           "rebuild only 2: the set cannot be repaired.\n\nJoin aborted.",
                           "idle", "progress: 0"};
        QTest::newRow("stopped during the check")
            << QStringList{"flip", "", ""} << true << int(tovrin::Outcome::Failed)
            << QStringList{"error: Join interrupted.\n\nJoin aborted.", "idle", "progress: 0"};
    }
    void joinTellsAndCleansUp()
    {
        QFETCH(QStringList, damage);
        QFETCH(bool, stop);
        QFETCH(int, outcome);
        QFETCH(QStringList, tail);
        IsolatedSettings settings;
        RegWriteInteger(tovrin::keys::NotificationOptions, "Join Finished Notify By", 1);
        QTemporaryDir dir;
        InjectedDrives drives{{InjectedDrives::fixedC(dir.path())}};
        const QString set = dir.filePath("set");
        const QString out = dir.filePath("out");
        QDir().mkpath(out);
        const QByteArray bytes = testfiles::pattern(250000, 5);
        const QString info = splitIntoFolder(set, "Report.doc", bytes, 100, true);
        QVERIFY(!info.isEmpty());
        QVERIFY(fx::par2Create(set, "Report", {"Report.000", "Report.001", "Report.002"}, 102400, 2,
                               1));
        // The index becomes the last digit of the name, so damage[1] = "delete" acts on
        // Report.001.
        for (int k = 0; k < damage.size(); ++k) {
            if (!damage[k].isEmpty())
                QVERIFY(fx::damage(set + QString("/Report.00%1").arg(k), damage[k]));
        }
        // Taken after the damage, so a deleted segment is already missing from this list. The
        // comparison after the join therefore also fails if a rebuilt segment is written back into
        // the set.
        const QStringList setFiles = QDir(set).entryList(QDir::Files);

        ScriptedHost host;
        host.logEvents = false;
        host.onStopRequested = [stop] { return stop; };
        const tovrin::SetSelection selected = tovrin::selectInfoFile(host, info);
        tovrin::JoinRequest request;
        request.infoPath = selected.infoPath;
        request.joinedName = selected.joinedName;
        request.totalSize = selected.totalSize;
        request.destFolder = out;
        request.check = selected.check;
        tovrin::fillSignalsFromSettings(request);
        // Drops what selecting the info file logged, so the one "busy" entry expected below
        // belongs to the join.
        host.clear();
        QCOMPARE(int(tovrin::joinFromHardDrive(host, request)), outcome);
        QStringList seen;
        for (const QString& e : host.log()) {
            // Status texts and progress steps are left out; the return to 0 is kept because it
            // closes every expected tail.
            if (!e.startsWith("status: ") && (!e.startsWith("progress: ") || e == "progress: 0"))
                seen << e;
        }
        QCOMPARE(seen.mid(seen.size() - tail.size()), tail);
        QCOMPARE(host.entries("busy").size(), 1);
        QCOMPARE(QDir(set).entryList(QDir::Files), setFiles);
        if (outcome == int(tovrin::Outcome::Completed)) {
            // Hidden files are listed too, so a temporary file with a leading dot would also count
            // as left behind.
            QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"Report.doc"});
            QCOMPARE(testfiles::read(out + "/Report.doc"), bytes);
        } else {
            QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestJoinRecovery)
#include "test_join_recovery.moc"
