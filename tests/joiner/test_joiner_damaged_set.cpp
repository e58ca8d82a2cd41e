// The joiner window joining a set whose info file carries digests: a good
// set joins with "Join complete!", a set with a damaged segment stops with a
// message box naming that segment and leaves nothing in the destination.

#include "ui/FileListBox.h"
#include "support/IsolatedSettings.h"
#include "JoinerWindowHelpers.h"
#include "joiner/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using tovrin::TFrmMain;

namespace {

// Flips the lowest bit of the byte at `at` of the file at `path`.
bool flipByte(const QString& path, qint64 at)
{
    QByteArray bytes = testfiles::read(path);
    if (at >= bytes.size())
        return false;
    bytes[at] = char(bytes[at] ^ 1);
    return testfiles::write(path, bytes);
}

} // namespace

class TestJoinerDamagedSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void joinChecksTheSegments_data()
    {
        QTest::addColumn<QString>("damaged"); // segment with a flipped byte; empty: none
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("good set") << QString() << QStringList{"Join complete!"};
        QTest::newRow("flipped byte in a middle segment")
            << "Report.001"
            << QStringList{"Report.001 is damaged: its contents differ from when it was "
                           "split.\n\nJoin aborted."};
    }
    void joinChecksTheSegments()
    {
        QFETCH(QString, damaged);
        QFETCH(QStringList, messages);
        IsolatedSettings settings;
        TempDriveTable drives;
        MessageRecorder recorder;
        drives.add('a', DriveRemovable);
        const QString c = drives.add('c', DriveFixed);
        const QByteArray bytes = testfiles::pattern(2500, 5);
        const QString info = splitIntoFolder(c + "/sets", "Report.doc", bytes, 1, true);
        QVERIFY(!info.isEmpty());
        QCOMPARE(QDir(c + "/sets").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Report.000", "Report.001", "Report.002", "Report.kdl"}));
        if (!damaged.isEmpty())
            QVERIFY(flipByte(c + "/sets/" + damaged, 700));
        QDir().mkpath(c + "/out");
        setGeneral("Source Media", 1);
        setGeneral("Source Folder", c + "/sets");
        setGeneral("Destination Folder", c + "/out");
        RegWriteInteger(tovrin::keys::NotificationOptions, "Join Finished Notify By", 1);

        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.selectedInfoPath(), QString());
        QCOMPARE(w.FileListSrcHD->count(), 1);
        w.FileListSrcHD->scrollToItem(w.FileListSrcHD->item(0));
        QTest::mouseClick(w.FileListSrcHD->viewport(), Qt::LeftButton, {},
                          w.FileListSrcHD->visualItemRect(w.FileListSrcHD->item(0)).center());
        QCOMPARE(w.selectedInfoPath(), info);
        // The selection shows the set as it always does.
        QCOMPARE(w.TxtFileName->text(), QString("Report.doc"));
        QCOMPARE(w.LblSegData->text(), QString("3"));
        QVERIFY(recorder.texts.isEmpty());

        bool busyAtMessage = true;
        recorder.answer = [&](MessageKind, const QString&) {
            busyAtMessage = w.Busy;
            return int(IDOK);
        };
        w.SBJoin->click();

        QCOMPARE(recorder.texts, messages);
        QCOMPARE(recorder.titles, QStringList{"Tovrin"});
        // A failure is shown while the join is still busy, as every failed
        // join shows it; "Join complete!" comes once the join is over.
        QCOMPARE(busyAtMessage, !damaged.isEmpty());
        const QStringList left =
            QDir(c + "/out")
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (damaged.isEmpty()) {
            QCOMPARE(left, QStringList{"Report.doc"});
            QCOMPARE(testfiles::read(c + "/out/Report.doc"), bytes);
        } else {
            QCOMPARE(left, QStringList());
        }
        QCOMPARE(w.StatText->text(), QString("Ready"));
        QVERIFY(!w.Busy);
        QVERIFY(w.MnuFile->menuAction()->isEnabled());
        // The set stays selected, so the same join can run again.
        QCOMPARE(w.selectedInfoPath(), info);
        QVERIFY(w.SBJoin->isEnabled());
    }
};

QTEST_MAIN(TestJoinerDamagedSet)
#include "test_joiner_damaged_set.moc"
