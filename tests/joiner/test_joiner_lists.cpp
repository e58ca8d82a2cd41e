// The joiner window's source and destination lists: selecting an info file,
// the Join command, the resets of the selection, refused drives, the Scan of
// a diskette, dropped files and the command-line file, and the input lock
// while a join runs.

#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/IsolatedSettings.h"
#include "JoinerWindowHelpers.h"
#include "ui/LedProgressBar.h"
#include "host/NextDiskette.h"
#include "joiner/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

using namespace pellam;
using tovrin::TFrmMain;

namespace {

// Drives a: and b: (removable), c: and d: (fixed); a set of three segments
// of Report.doc split by the splitter into c:/sets, and c:/out to join into.
struct Scene
{
    // Declared before the other helpers and built before the constructor body runs, so the
    // setGeneral calls there already write to the isolated settings.
    IsolatedSettings settings;
    TempDriveTable drives;
    MessageRecorder messages;
    QString a, b, c, d;
    QByteArray bytes;
    QString info;

    // Has to run before a TFrmMain is constructed, because the window takes its drives and folders
    // from these settings at its start. "Source Media" is left to the tests: 0 opens the floppy
    // page, 1 the hard drive page, and without a value the floppy page opens.
    Scene()
    {
        a = drives.add('a', DriveRemovable);
        b = drives.add('b', DriveRemovable);
        c = drives.add('c', DriveFixed);
        d = drives.add('d', DriveFixed);
        bytes = testfiles::pattern(2500, 3);
        info = splitIntoFolder(c + "/sets", "Report.doc", bytes, 1);
        QDir().mkpath(c + "/out");
        setGeneral("Source Floppy", "a:");
        setGeneral("Source Folder", c + "/sets");
        setGeneral("Destination Folder", c + "/out");
    }

    // The set's files copied onto the diskette in a:.
    void copySetTo(const QString& root)
    {
        // The list holds the info file as well as the segments, so the copy is a complete set that
        // can be selected and joined from the diskette alone.
        const QStringList names = QDir(c + "/sets").entryList(QDir::Files);
        for (const QString& name : names)
            QFile::copy(c + "/sets/" + name, root + "/" + name);
    }
};

// The clicks in these tests aim at item rectangles, which need a window that has been shown and
// laid out.
void showAndWait(TFrmMain& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

// Clicks with the mouse instead of setting the current row, so the list's own click handling runs,
// also for a row that is already highlighted. The scroll comes first because the rectangle is in
// viewport coordinates and a row out of view could not be hit.
void clickEntry(FileListBox* list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// Returns the texts in the order shown. A placeholder such as "No .KDL files found" is an ordinary
// entry here, so tests can compare it like a file name.
QStringList entriesOf(const FileListBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Sends the enter event and then the drop straight to the window, in the order a real drag
// delivers them. Both events only point to the mime data, which lives on this stack frame. Callers
// wait with QTRY_ macros or process events before they judge the result, since the file need not
// have been read when this returns.
void drop(QWidget* window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &dropped);
}

// Checks every place where a selection shows: the name, the size, the segment count, the stored
// total, both Join commands and the info path. A failed check returns from this helper only; the
// test is marked as failed but its remaining lines still run.
void verifyNothingSelected(const TFrmMain& w)
{
    QVERIFY(w.TxtFileName->text().isEmpty());
    QCOMPARE(w.LblFSizeData->text(), QString("No File Selected"));
    QCOMPARE(w.LblSegData->text(), QString("None"));
    QCOMPARE(w.TotalSize, qint64(0));
    QVERIFY(!w.SBJoin->isEnabled());
    QVERIFY(!w.MnuFileJoin->isEnabled());
    QVERIFY(w.selectedInfoPath().isEmpty());
}

// The counterpart for the set that Scene makes. 2500 bytes divided by 1024 is 2.441, shown as
// "2.44 KB", while TotalSize keeps the exact byte count.
void verifyReportSelected(const TFrmMain& w)
{
    QCOMPARE(w.TxtFileName->text(), QString("Report.doc"));
    QCOMPARE(w.LblFSizeData->text(), QString("2.44 KB"));
    QCOMPARE(w.LblSegData->text(), QString("3"));
    QCOMPARE(w.TotalSize, qint64(2500));
    QVERIFY(w.SBJoin->isEnabled());
    QVERIFY(w.MnuFileJoin->isEnabled());
}

} // namespace

// Each test prepares settings and drives first, then constructs the window, works it through
// clicks, events or its widgets, and reads the result from the window's public members. The
// MessageRecorder takes the place of the message boxes: it collects texts and titles, and its
// answer callback runs while a message is up, which lets a test look at the window at that very
// moment.
class TestJoinerLists : public QObject
{
    Q_OBJECT

private slots:
    // The expected sizes, such as "2.44 KB", are written with a point, so the locale must not
    // depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void setSelectedAndJoinedByteForByte()
    {
        Scene s;
        QVERIFY(!s.info.isEmpty());
        setGeneral("Source Media", 1);
        RegWriteInteger(tovrin::keys::NotificationOptions, "Join Finished Notify By", 1);
        TFrmMain w;
        showAndWait(w);
        QCOMPARE(entriesOf(w.FileListSrcHD), QStringList{"Report.kdl"});

        clickEntry(w.FileListSrcHD, 0);
        verifyReportSelected(w);
        QCOMPARE(w.selectedInfoPath(), s.info);
        QVERIFY(!w.SkipNextListChange); // the change after the click cleared it
        QCOMPARE(w.StatText->text(), QString("Ready"));
        QVERIFY(!w.Busy);
        QVERIFY(s.messages.texts.isEmpty());

        QString statusAtMessage;
        // Starts as true, the value the check below rejects, so the test also fails if the
        // callback never runs.
        bool busyAtMessage = true;
        s.messages.answer = [&](MessageKind, const QString&) {
            statusAtMessage = w.StatText->text();
            busyAtMessage = w.Busy;
            return int(IDOK);
        };
        w.SBJoin->click();
        QCOMPARE(testfiles::read(s.c + "/out/Report.doc"), s.bytes);
        QCOMPARE(s.messages.texts, QStringList{"Join complete!"});
        QCOMPARE(s.messages.titles, QStringList{"Tovrin"});
        // The message comes after the busy state, before "Ready".
        QCOMPARE(statusAtMessage, QString("Joining file from hard drive"));
        QVERIFY(!busyAtMessage);
        QCOMPARE(w.StatText->text(), QString("Ready"));
        // The progress bar has to be dark again after the join, not left at its last step.
        QCOMPARE(w.StatProgress->litParts(), 0);
        QVERIFY(w.MnuFile->menuAction()->isEnabled());
        // The selection stays, so the same join can run again.
        verifyReportSelected(w);
    }

    // The finish notification is not set here, so the joined file itself is the proof that the
    // menu entry ran the join.
    void theMenuJoinRunsTheSameCommand()
    {
        Scene s;
        setGeneral("Source Media", 1);
        TFrmMain w;
        showAndWait(w);
        clickEntry(w.FileListSrcHD, 0);
        w.MnuFileJoin->trigger();
        QCOMPARE(testfiles::read(s.c + "/out/Report.doc"), s.bytes);
    }

    // The good set is selected first, so that the refusal has something to clear: without that
    // step, empty fields would prove nothing. The entries are sorted, which puts Bad.kdl in row 0
    // and Report.kdl in row 1.
    void aFileThatIsNoInfoFileIsRefused()
    {
        Scene s;
        testfiles::write(s.c + "/sets/Bad.kdl", "hello\r\nworld\r\n");
        setGeneral("Source Media", 1);
        TFrmMain w;
        showAndWait(w);
        QCOMPARE(entriesOf(w.FileListSrcHD), (QStringList{"Bad.kdl", "Report.kdl"}));
        clickEntry(w.FileListSrcHD, 1);
        verifyReportSelected(w);

        clickEntry(w.FileListSrcHD, 0);
        QCOMPARE(s.messages.texts, QStringList{tovrin::notAnInfoFileMessage()});
        verifyNothingSelected(w);
        QCOMPARE(w.StatText->text(), QString("Ready"));
        QVERIFY(!w.Busy);
        QVERIFY(w.MnuFile->menuAction()->isEnabled());
        QVERIFY(w.MnuHelp->menuAction()->isEnabled());
    }

    // The highlighted entry clicked again is read again: a refused file is
    // refused again, a set is selected again after the window reset it.
    void clickingTheHighlightedEntryReadsItAgain()
    {
        Scene s;
        testfiles::write(s.c + "/sets/Bad.kdl", "hello\r\nworld\r\n");
        setGeneral("Source Media", 1);
        TFrmMain w;
        showAndWait(w);
        QCOMPARE(entriesOf(w.FileListSrcHD), (QStringList{"Bad.kdl", "Report.kdl"}));
        clickEntry(w.FileListSrcHD, 0);
        clickEntry(w.FileListSrcHD, 0);
        QCOMPARE(s.messages.texts,
                 (QStringList{tovrin::notAnInfoFileMessage(), tovrin::notAnInfoFileMessage()}));

        clickEntry(w.FileListSrcHD, 1);
        verifyReportSelected(w);
        w.ResetSelection(); // as a change of the destination or the page does
        verifyNothingSelected(w);
        // The reset clears the window's fields but leaves the row highlighted. The next click
        // therefore changes no row, and the set is selected again only if the click itself causes
        // the reading.
        QCOMPARE(w.FileListSrcHD->selectedIndex(), 1);
        clickEntry(w.FileListSrcHD, 1);
        verifyReportSelected(w);
    }

    // An info file on a CD-ROM drive given on the command line: the drive box
    // shows the CD-ROM drive whose folder the list shows, and picking c:
    // again goes back to c:.
    void theCommandLineFileOnACdRomDrive()
    {
        Scene s;
        const QString e = s.drives.add('e', DriveCdRom, "cd");
        const QStringList names = QDir(s.c + "/sets").entryList(QDir::Files);
        for (const QString& name : names)
            QVERIFY(QFile::copy(s.c + "/sets/" + name, e + "/" + name));
        TFrmMain w({e + "/Report.kdl"});
        showAndWait(w);
        QCOMPARE(w.PgeSource->currentWidget(), w.TabHD);
        QCOMPARE(w.DirListSrcHD->directory(), QDir::cleanPath(e));
        QCOMPARE(w.ComboSrcHD->drive(), QChar('e'));
        verifyReportSelected(w);

        const int c = w.ComboSrcHD->indexOfDrive('c');
        QVERIFY(c >= 0);
        w.ComboSrcHD->setCurrentIndex(c);
        // setCurrentIndex changes the box without emitting activated, which Qt sends only for a
        // choice made by the user, so the test emits it to act as one.
        emit w.ComboSrcHD->activated(c);
        QCOMPARE(w.ComboSrcHD->drive(), QChar('c'));
        // Only the drive is settled here; any folder on c: is accepted.
        QVERIFY(w.DirListSrcHD->directory().startsWith(QDir::cleanPath(s.c)));
        verifyNothingSelected(w);
    }

    // floppyPage is the page the test starts on, change names the branch taken in resets(), and
    // resets tells whether the selection must be gone afterwards. The two destination rows are the
    // counter-check: they alter where the file goes, not what is joined, so the selection has to
    // survive.
    void resets_data()
    {
        QTest::addColumn<bool>("floppyPage");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("resets");
        QTest::newRow("source drive") << false << "source drive" << true;
        QTest::newRow("source folder") << false << "source folder" << true;
        QTest::newRow("page change to floppy") << false << "page" << true;
        QTest::newRow("page change to hard drive") << true << "page" << true;
        QTest::newRow("scan") << true << "scan" << true;
        QTest::newRow("floppy drive") << true << "floppy drive" << true;
        QTest::newRow("destination drive") << false << "destination drive" << false;
        QTest::newRow("destination folder") << false << "destination folder" << false;
    }
    // Brings the window to a selected set on the wanted page, makes a single change and then
    // checks both its direct effect and the selection. No change may raise a message.
    void resets()
    {
        QFETCH(bool, floppyPage);
        QFETCH(QString, change);
        QFETCH(bool, resets);
        Scene s;
        s.copySetTo(s.a);
        setGeneral("Source Media", floppyPage ? 0 : 1);
        TFrmMain w;
        showAndWait(w);
        FileListBox* list = floppyPage ? w.FileListSrcFD : w.FileListSrcHD;
        // The floppy list is filled only by a Scan, so there is nothing to click on that page
        // before it.
        if (floppyPage)
            w.BtnFloppyScan->click();
        const int row = entriesOf(list).indexOf("Report.kdl");
        QVERIFY(row >= 0);
        clickEntry(list, row);
        verifyReportSelected(w);
        // Kept from before the change, to tell whether the floppy list was emptied, refilled or
        // left alone.
        const QStringList floppyEntries = entriesOf(w.FileListSrcFD);

        if (change == "source drive") {
            QVERIFY(w.ComboSrcHD->setDrive('d'));
            QCOMPARE(w.DirListSrcHD->directory(), s.d);
            QCOMPARE(w.LastSourceDrive, QChar('d'));
            QCOMPARE(w.FileListSrcHD->selectedIndex(), -1);
        } else if (change == "source folder") {
            QVERIFY(w.DirListSrcHD->setDirectory(s.c));
            QCOMPARE(w.LastSourceFolder, s.c);
        } else if (change == "page") {
            // Goes to the other page, whichever the row started on. In both directions the floppy
            // list is emptied and disabled and the hard drive list loses its highlight, so coming
            // back to the floppy page calls for a new Scan.
            w.PgeSource->setCurrentWidget(floppyPage ? w.TabHD : w.TabFD);
            QCOMPARE(w.LblSegType->text(), floppyPage ? QString("Pieces:") : QString("Diskettes:"));
            QCOMPARE(w.FileListSrcFD->count(), 0);
            QVERIFY(!w.FileListSrcFD->isEnabled());
            QCOMPARE(w.FileListSrcHD->selectedIndex(), -1);
        } else if (change == "scan") {
            // The second Scan finds the same files, but the highlight is not carried over to the
            // new entries.
            w.BtnFloppyScan->click();
            QCOMPARE(entriesOf(w.FileListSrcFD), floppyEntries);
            QCOMPARE(w.FileListSrcFD->selectedIndex(), -1);
        } else if (change == "floppy drive") {
            QVERIFY(w.ComboSrcFD->setDrive('b'));
            QCOMPARE(w.LastFloppyDrive, QChar('b'));
            // The list keeps a:'s entries until the next Scan.
            QCOMPARE(entriesOf(w.FileListSrcFD), floppyEntries);
        } else if (change == "destination drive") {
            // 1536 divided by 1024 is 1.5, hence "1.50 KB". The figure has to be injected before
            // the drive changes, because that change fills the label; the label keeps its text
            // when the injection is taken away again.
            Drives::injectFreeBytes([](const Drive&) { return qint64(1536); });
            QVERIFY(w.ComboDestHD->setDrive('d'));
            Drives::injectFreeBytes({});
            QCOMPARE(w.DirListDestHD->directory(), s.d);
            QCOMPARE(w.LblHDFreeData->text(), QString("1.50 KB"));
        } else if (change == "destination folder") {
            QVERIFY(w.DirListDestHD->setDirectory(s.c + "/sets"));
        }

        if (resets) {
            verifyNothingSelected(w);
        } else {
            verifyReportSelected(w);
            // The fields alone could look right with another path behind them, so the path is
            // compared as well.
            QCOMPARE(w.selectedInfoPath(), s.info);
        }
        QVERIFY(s.messages.texts.isEmpty());
    }

    void anInaccessibleDriveIsRefused_data()
    {
        QTest::addColumn<bool>("destination");
        QTest::newRow("source") << false;
        QTest::newRow("destination") << true;
    }
    // Picks a drive that is in the table but cannot be read. The window has to go back to the last
    // good drive and tell the user once, on the source side as on the destination side.
    void anInaccessibleDriveIsRefused()
    {
        QFETCH(bool, destination);
        Scene s;
        s.drives.addMissing('e', DriveRemote);
        setGeneral("Source Media", 1);
        TFrmMain w;
        showAndWait(w);
        DriveComboBox* combo = destination ? w.ComboDestHD : w.ComboSrcHD;
        QChar shownAtMessage;
        s.messages.answer = [&](MessageKind, const QString&) {
            shownAtMessage = combo->drive();
            return int(IDOK);
        };
        // The result only says that the box took the drive letter; the refusal follows from the
        // change and shows in the message and in the drive that is current afterwards.
        QVERIFY(combo->setDrive('e'));
        QCOMPARE(s.messages.texts, QStringList{"e:\\ is not accessible.\n"});
        // The list is back on the last drive before the message comes.
        QCOMPARE(shownAtMessage, QChar('c'));
        QCOMPARE(combo->drive(), QChar('c'));
        QCOMPARE(destination ? w.LastDestDrive : w.LastSourceDrive, QChar('c'));
        // The window started in a stored folder, c:/sets or c:/out, but falling back to the drive
        // opens its root.
        QCOMPARE(destination ? w.DirListDestHD->directory() : w.DirListSrcHD->directory(), s.c);
    }

    // The extent is the width of the widest entry plus 5, so an empty folder gives just 5.
    void theFileListGetsItsHorizontalExtent()
    {
        Scene s;
        const QString folder = s.c + "/long";
        QDir().mkpath(folder);
        const QString longName = QString(60, QLatin1Char('x')) + ".kdl";
        testfiles::write(folder + "/" + longName, "x");
        testfiles::write(folder + "/short.kdl", "x");
        QDir().mkpath(s.c + "/empty");
        setGeneral("Source Media", 1);
        TFrmMain w;
        showAndWait(w);

        QVERIFY(w.DirListSrcHD->setDirectory(folder));
        QCOMPARE(w.FileListSrcHD->horizontalExtent(), w.FileListSrcHD->textWidth(longName) + 5);
        QVERIFY(w.DirListSrcHD->setDirectory(s.c + "/empty"));
        QCOMPARE(w.FileListSrcHD->horizontalExtent(), 5);

        // The change that follows a click does not measure again.
        QVERIFY(w.DirListSrcHD->setDirectory(folder));
        // The value 1 is a marker no measurement would give, as each includes the 5 extra. If the
        // change after the click measured again, the marker would be overwritten. Row 1 is the
        // long name, which sorts after short.kdl.
        w.FileListSrcHD->setHorizontalExtent(1);
        clickEntry(w.FileListSrcHD, 1);
        QCOMPARE(s.messages.texts, QStringList{tovrin::notAnInfoFileMessage()});
        QVERIFY(!w.SkipNextListChange);
        QCOMPARE(w.FileListSrcHD->horizontalExtent(), 1);
    }

    // The files are given out of order and with mixed case in the extension, so the row with three
    // info files covers sorting, an upper-case .KDL and the leaving out of other files. When
    // nothing is found the list is disabled, so that its placeholder cannot be picked as a file.
    void scan_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty diskette")
            << true << QStringList{} << QStringList{"No .KDL files found"} << false
            << QStringList{};
        QTest::newRow("three info files")
            << true << QStringList{"c.kdl", "A.KDL", "b.kdl", "notes.txt"}
            << QStringList{"A.KDL", "b.kdl", "c.kdl"} << true << QStringList{};
        QTest::newRow("no diskette") << false << QStringList{} << QStringList{"No .KDL files found"}
                                     << false << QStringList{"a:\\ is not accessible.\n"};
    }
    // Builds its own drive table instead of a Scene, since a Scene always has a readable a: and
    // one row needs that drive to be missing.
    void scan()
    {
        QFETCH(bool, present);
        QFETCH(QStringList, files);
        QFETCH(QStringList, entries);
        QFETCH(bool, enabled);
        QFETCH(QStringList, messages);
        IsolatedSettings settings;
        TempDriveTable drives;
        MessageRecorder recorder;
        const QString a =
            present ? drives.add('a', DriveRemovable) : drives.addMissing('a', DriveRemovable);
        drives.add('c', DriveFixed);
        for (const QString& name : files)
            testfiles::write(a + "/" + name, "x");
        TFrmMain w;
        showAndWait(w);
        // Scan stays available even with no diskette in the drive; the drive is tried only when
        // the button is clicked.
        QVERIFY(w.BtnFloppyScan->isEnabled());

        QStringList listAtMessage;
        QString statusAtMessage;
        // Starts as false and is expected to be true, so a message that never comes cannot pass
        // the check.
        bool busyAtMessage = false;
        recorder.answer = [&](MessageKind, const QString&) {
            listAtMessage = entriesOf(w.FileListSrcFD);
            statusAtMessage = w.StatText->text();
            busyAtMessage = w.Busy;
            return int(IDOK);
        };
        QTest::mouseClick(w.BtnFloppyScan, Qt::LeftButton);
        QCOMPARE(recorder.texts, messages);
        if (!messages.isEmpty()) {
            // The message first, then the entry.
            QVERIFY(!listAtMessage.contains("No .KDL files found"));
            QCOMPARE(statusAtMessage, QString("Scanning drive..."));
            QVERIFY(busyAtMessage);
        }
        QCOMPARE(entriesOf(w.FileListSrcFD), entries);
        QCOMPARE(w.FileListSrcFD->isEnabled(), enabled);
        QCOMPARE(w.FileListSrcFD->selectedIndex(), -1);
        verifyNothingSelected(w);
        QCOMPARE(w.StatText->text(), QString("Ready"));
        QVERIFY(!w.Busy);
        QVERIFY(w.MnuFile->menuAction()->isEnabled());
    }

    // The folder behind a: exists and even holds a .kdl file, but nothing is mounted there. It has
    // to be treated like an empty drive: the file must not be listed, and the user gets the same
    // message as with no diskette.
    void scanOfAFolderWithNothingMountedOnIt()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        MessageRecorder recorder;
        const QString a = drives.addUnmounted('a');
        drives.add('c', DriveFixed);
        testfiles::write(a + "/movie.kdl", "x");
        TFrmMain w;
        showAndWait(w);
        QTest::mouseClick(w.BtnFloppyScan, Qt::LeftButton);
        QCOMPARE(recorder.texts, QStringList{"a:\\ is not accessible.\n"});
        QCOMPARE(entriesOf(w.FileListSrcFD), QStringList{"No .KDL files found"});
        QVERIFY(!w.FileListSrcFD->isEnabled());
    }

    // Starts on the floppy page on purpose: c: is a fixed drive, so the drop has to change the
    // page, the drive and the folder before it can highlight the file.
    void aDroppedInfoFileIsSelectedAndRead()
    {
        Scene s;
        setGeneral("Source Media", 0);
        TFrmMain w;
        showAndWait(w);
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
        drop(&w, s.info);
        QTRY_VERIFY(w.SBJoin->isEnabled());
        QCOMPARE(w.PgeSource->currentWidget(), w.TabHD);
        QCOMPARE(w.LblSegType->text(), QString("Pieces:"));
        QCOMPARE(w.ComboSrcHD->drive(), QChar('c'));
        QCOMPARE(w.DirListSrcHD->directory(), s.c + "/sets");
        QCOMPARE(w.FileListSrcHD->selectedFileName(), QString("Report.kdl"));
        verifyReportSelected(w);
        QVERIFY(s.messages.texts.isEmpty());
    }

    void aDroppedInfoFileOnARemovableDrive()
    {
        Scene s;
        // The set goes onto b: while the stored floppy drive is a:, so the drop must also switch
        // the drive box.
        s.copySetTo(s.b);
        setGeneral("Source Media", 1);
        TFrmMain w;
        showAndWait(w);
        drop(&w, s.b + "/Report.kdl");
        QTRY_VERIFY(w.SBJoin->isEnabled());
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
        QCOMPARE(w.LblSegType->text(), QString("Diskettes:"));
        QCOMPARE(w.ComboSrcFD->drive(), QChar('b'));
        QCOMPARE(w.FileListSrcFD->selectedFileName(), QString("Report.kdl"));
        QCOMPARE(w.selectedInfoPath(), s.b + "/Report.kdl");
        verifyReportSelected(w);

        // PELLAM_SCREENSHOT_DIR: a picture of the window for a person to look at.
        const QString folder = qEnvironmentVariable("PELLAM_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(w.grab().save(folder + "/tovrin-floppy-page.png"));
        }
    }

    // The file lies on a fixed drive, yet the page stays on floppy: the extension is checked
    // before anything in the window changes.
    void aDroppedFileOfAnotherKindIsRefused()
    {
        Scene s;
        testfiles::write(s.c + "/sets/Report.txt", "x");
        setGeneral("Source Media", 0);
        TFrmMain w;
        showAndWait(w);
        drop(&w, s.c + "/sets/Report.txt");
        QTRY_COMPARE(s.messages.texts,
                     QStringList{"You can only drop files with an KDL extension onto Tovrin."});
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
        QCOMPARE(w.LblSegType->text(), QString("Diskettes:"));
        verifyNothingSelected(w);
    }

    // The floppy list shows the root of the diskette only. A file of the same name lies there, and
    // highlighting it would select another file than the one dropped, so nothing is selected and
    // no message comes.
    void aDroppedFileInADisketteSubfolderIsNotTakenForTheRootOne()
    {
        Scene s;
        s.copySetTo(s.a);
        QDir().mkpath(s.a + "/old");
        QFile::copy(s.info, s.a + "/old/Report.kdl");
        TFrmMain w;
        showAndWait(w);
        drop(&w, s.a + "/old/Report.kdl");
        QTRY_COMPARE(w.PgeSource->currentWidget(), w.TabFD);
        // This is the real wait for the drop. The window starts on the floppy page, so the page
        // check before it can pass before the drop has been handled.
        QTRY_COMPARE(entriesOf(w.FileListSrcFD), QStringList{"Report.kdl"});
        QCOMPARE(w.FileListSrcFD->selectedIndex(), -1);
        verifyNothingSelected(w);
        QVERIFY(s.messages.texts.isEmpty());
    }

    // A missing file is passed over in silence, while an existing file with another extension gets
    // the same message as when it is dropped.
    void theCommandLineFile_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("an info file") << "sets/Report.kdl" << true << QStringList{};
        QTest::newRow("no such file") << "sets/Gone.kdl" << false << QStringList{};
        QTest::newRow("another kind")
            << "sets/Report.000" << false
            << QStringList{"You can only drop files with an KDL extension onto Tovrin."};
    }
    void theCommandLineFile()
    {
        QFETCH(QString, argument);
        QFETCH(bool, selected);
        QFETCH(QStringList, messages);
        Scene s;
        // Only the first argument counts. The window is never shown here and no events are
        // processed, so the file has to be handled within the constructor.
        TFrmMain w({s.c + "/" + argument, "ignored"});
        QCOMPARE(s.messages.texts, messages);
        if (selected) {
            QCOMPARE(w.PgeSource->currentWidget(), w.TabHD);
            QCOMPARE(w.LblSegType->text(), QString("Pieces:"));
            verifyReportSelected(w);
        } else {
            QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
            verifyNothingSelected(w);
        }
    }

    // Uses the first diskette prompt as the moment when a join is certainly running, and tries
    // three inputs there. Each would leave its own trace if it got through: a Scan would clear the
    // highlight, Ctrl+O would open a dialog and the drop of a .000 file would raise a message.
    void inputIsSwallowedWhileAJoinRuns()
    {
        Scene s;
        s.copySetTo(s.a);
        setGeneral("Source Media", 0);
        TFrmMain w;
        showAndWait(w);
        // A key press reaches a window's shortcuts only while that window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.BtnFloppyScan->click();
        clickEntry(w.FileListSrcFD, entriesOf(w.FileListSrcFD).indexOf("Report.kdl"));
        verifyReportSelected(w);

        QStringList prompts;
        QString statusDuringJoin;
        QString selectedDuringJoin;
        bool busyDuringJoin = false;
        bool menusDisabled = false;
        s.messages.answer = [&](MessageKind kind, const QString& text) {
            // Only the diskette prompts offer Cancel, so other messages are answered without being
            // counted as prompts.
            if (kind != MessageKind::OkCancel)
                return int(IDOK);
            prompts.append(text);
            // The inputs are tried once; the later prompts are just confirmed. The whole set lies
            // on a:, so all three can be answered with OK without changing the diskette.
            if (prompts.size() == 1) {
                // The user clicks Scan, presses Ctrl+O and drops a file.
                QTest::mouseClick(w.BtnFloppyScan, Qt::LeftButton);
                QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
                drop(&w, s.c + "/sets/Report.000");
                QCoreApplication::processEvents();
                statusDuringJoin = w.StatText->text();
                selectedDuringJoin = w.FileListSrcFD->selectedFileName();
                busyDuringJoin = w.Busy;
                menusDisabled =
                    !w.MnuFile->menuAction()->isEnabled() && !w.MnuHelp->menuAction()->isEnabled();
            }
            return int(IDOK);
        };
        w.SBJoin->click();
        // Delivers what is still queued, so that a drop merely put off until after the join would
        // show up in the checks below.
        QCoreApplication::processEvents();

        QCOMPARE(testfiles::read(s.c + "/out/Report.doc"), s.bytes);
        QCOMPARE(prompts, (QStringList{diskettePromptText("a:", 1), diskettePromptText("a:", 2),
                                       diskettePromptText("a:", 3)}));
        QVERIFY(busyDuringJoin);
        QVERIFY(menusDisabled);
        QCOMPARE(statusDuringJoin, QString("Joining file from floppy diskette..."));
        QCOMPARE(selectedDuringJoin, QString("Report.kdl"));
        QVERIFY(w.findChildren<QDialog*>().isEmpty());
        QCOMPARE(s.messages.texts, prompts); // nothing came of the drop
        QVERIFY(!w.Busy);
        QCOMPARE(w.StatText->text(), QString("Ready"));

        // Idle again: the same click scans.
        QTest::mouseClick(w.BtnFloppyScan, Qt::LeftButton);
        QCOMPARE(w.FileListSrcFD->selectedIndex(), -1);
        verifyNothingSelected(w);
    }

    // The window is told to close from within the diskette prompt, while the join is waiting for
    // the answer. It must refuse, and Cancel then ends the join without leaving a joined file.
    void closingIsRefusedWhileBusy()
    {
        Scene s;
        s.copySetTo(s.a);
        TFrmMain w;
        showAndWait(w);
        w.BtnFloppyScan->click();
        clickEntry(w.FileListSrcFD, 0);
        // Starts as true, so the check fails if the prompt never appears and no close is tried.
        bool closed = true;
        s.messages.answer = [&](MessageKind kind, const QString&) {
            if (kind == MessageKind::OkCancel) {
                closed = w.close();
                return int(IDCANCEL);
            }
            return int(IDOK);
        };
        w.SBJoin->click();
        QVERIFY(!closed);
        QVERIFY(w.isVisible());
        QVERIFY(!QFile::exists(s.c + "/out/Report.doc"));
        // The refusal lasts only as long as the join: once idle, the window closes normally.
        QVERIFY(w.close());
    }
};

// Real widgets are shown and clicked here, so this needs the main function that sets up a
// QApplication.
QTEST_MAIN(TestJoinerLists)
#include "test_joiner_lists.moc"
