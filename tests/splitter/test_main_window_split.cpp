// The Split command of the splitter's main window: the request it builds
// from the window (digests and recovery data from the settings), the
// hard-drive and diskette branches, the busy state and the input lock while a
// split runs. A set split from the window joins back byte for byte with the
// joiner's engine.

#include "support/DisketteDrive.h"
#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "joiner/engine/InfoFileSelection.h"
#include "support/InjectedDrives.h"
#include "support/IsolatedSettings.h"
#include "joiner/engine/JoinFromFolder.h"
#include "ui/LedProgressBar.h"
#include "ui/MainWindowHost.h"
#include "MessageLog.h"
#include "support/ProgramRun.h"
#include "settings/Registry.h"
#include "ui/ScreenSize.h"
#include "support/ScriptedHost.h"
#include "splitter/engine/SplitToDiskettes.h"
#include "splitter/engine/SplitterSettings.h"
#include "SplitterWindowHelpers.h"
#include "support/StickSlot.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace kardel;

// Each test drives a real splitter window over temporary folders that stand in for drives: it
// writes a source file, opens the window, picks the file in the list and starts Split. The split
// runs to its end inside that call, so results are read straight after it from the labels, the
// message log and the files in the destination. What holds only during a split is sampled in the
// message log's onBox callback, which runs while a box is up. init builds the settings, drives and
// screen size anew for every data row, and a test that needs other drives replaces them before it
// opens its window.
class TestMainWindowSplit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<TempDriveTable> m_drives;
    // Root folders that stand in for a:, c: and e:, as the drive table returned them in init. They
    // are plain paths, so they go stale once a test drops m_drives.
    QString m_a;
    QString m_c;
    QString m_e;
    // Folder the window opens on. openWindow reads it at the call, so a test may point it
    // elsewhere beforehand.
    QString m_src;

    std::unique_ptr<TFrmMain> openWindow() { return openWindowAt(m_src); }

    // The hard-drive page with the destination folder `folder` on e:.
    static void chooseFolderDestination(TFrmMain& window, const QString& folder)
    {
        window.PageDest->setCurrentWidget(window.TabDestHD);
        // The drive is set before the folder because the folder lies on e:. A failed check here
        // returns from this helper only; the calling test runs on with the failure recorded.
        QVERIFY(window.ComboDestHD->setDrive(QLatin1Char('e')));
        QVERIFY(window.DirListDest->setDirectory(folder));
    }

    // Joins the set behind an info file into a folder and returns the joined bytes. QVERIFY needs
    // a void function, so failures come back as marker texts instead, which then show up in the
    // caller's QCOMPARE as the differing value.
    static QByteArray joinBack(const QString& infoPath, const QString& into)
    {
        ScriptedHost host;
        const tovrin::SetSelection set = tovrin::selectInfoFile(host, infoPath);
        if (!set.valid)
            return QByteArray("<no set>");
        tovrin::JoinRequest request;
        // The request takes its name and size from the selection read out of the info file, so the
        // join depends on what the split recorded there and not on values the test already knows.
        request.infoPath = set.infoPath;
        request.joinedName = set.joinedName;
        request.totalSize = set.totalSize;
        request.destFolder = into;
        if (tovrin::joinFromHardDrive(host, request) != tovrin::Outcome::Completed)
            return QByteArray("<join failed>");
        return testfiles::read(into + QLatin1Char('/') + set.joinedName);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files or settings left by another.
    void init()
    {
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_a = m_drives->add(QLatin1Char('a'), DriveRemovable);
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        m_e = m_drives->add(QLatin1Char('e'), DriveFixed, QStringLiteral("data"));
        m_src = m_c + QStringLiteral("/src");
        TempDriveTable::makeFolder(m_src);
        // The split's output and the joined file get separate folders, so the count of files
        // written to out is not disturbed by the join.
        TempDriveTable::makeFolder(m_e + QStringLiteral("/out"));
        TempDriveTable::makeFolder(m_e + QStringLiteral("/joined"));
        // A fixed screen size keeps the window's layout independent of the machine the test runs
        // on.
        ScreenSize::inject(QSize(1280, 800));
    }
    // Undoes init in reverse order. The test's window is a local variable and is already destroyed
    // by now, so it never outlives the drives and settings it was opened on.
    void cleanup()
    {
        ScreenSize::inject(std::nullopt);
        m_drives.reset();
        m_settings.reset();
    }

    void splitToFolderJoinsBackByteForByte_data()
    {
        QTest::addColumn<bool>("dosNames");
        QTest::addColumn<QString>("segmentName");
        // The second column is the first segment's name; the info file and joined file names are
        // derived from it by swapping the extension, so the DOS row expects ANNUAL~1.kdl and
        // ANNUAL~1.zip.
        QTest::newRow("long names") << false << "Annual Report.000";
        QTest::newRow("DOS 8.3 names") << true << "ANNUAL~1.000";
    }
    void splitToFolderJoinsBackByteForByte()
    {
        QFETCH(bool, dosNames);
        QFETCH(QString, segmentName);
        const QByteArray original = testfiles::pattern(3 * 1048576 + 123, 7);
        QVERIFY(testfiles::write(m_src + "/Annual Report.zip", original));
        WriteDefaultSettings(WindowPlacement{});
        // With 1 here a finished split reports itself with the "Split complete!" box. Tests that
        // leave the setting unwritten see no such box.
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 1);
        // Declared before the window and therefore destroyed after it, so the log is still there
        // for anything the window shows while it closes.
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        chooseFolderDestination(*window, m_e + "/out");
        // Entry 4 makes the size typed into TxtCustom count, in KB. 700 KB is 716800 bytes, and
        // 3145851 bytes fill four such segments with 278651 bytes left over, hence the 5 expected
        // below.
        window->ComboSegment->setCurrentIndex(4);
        window->TxtCustom->setText(QStringLiteral("700"));
        if (dosNames)
            window->ToolBtn8Dot3Click();
        clickFile(*window, QStringLiteral("Annual Report.zip"));
        QCOMPARE(window->LblSegCnt->text(), QStringLiteral("5"));

        // Refresh leaves no entry selected; the plan, and what is split, stay.
        QTest::mouseClick(window->BtnSrcRefresh, Qt::LeftButton);
        QCOMPARE(window->FileListSource->selectedIndex(), -1);

        // Starts at the failing value, so the check below also fails if no box ever appears.
        bool busyAtEnd = true;
        QString statusAtEnd;
        // Samples the moment of the completion box: the busy state must already be over while the
        // status pane still shows the split's text. Ready comes only after the box is dismissed.
        messages.onBox = [&](const QString&) {
            busyAtEnd = window->Busy;
            statusAtEnd = window->StatText->text();
        };
        QTest::mouseClick(window->ToolBtnSplit, Qt::LeftButton);

        // Comparing the whole list also proves that no prompt or error box came up besides the
        // completion message.
        QCOMPARE(messages.texts, QStringList{"Split complete!"});
        QVERIFY(!busyAtEnd);
        QCOMPARE(statusAtEnd, QStringLiteral("Splitting file to hard drive"));
        QCOMPARE(window->StatText->text(), QStringLiteral("Ready"));
        QCOMPARE(window->StatusText, QStringLiteral("Ready"));
        QCOMPARE(window->StatProgress->litParts(), 0);
        QVERIFY(!window->Busy);
        QVERIFY(window->MnuFile->menuAction()->isEnabled());
        QVERIFY(window->MnuHelp->menuAction()->isEnabled());
        // No override cursor may remain; Qt keeps these on a stack, so one unmatched set would
        // leave the wait cursor on for the whole application.
        QVERIFY(!QApplication::overrideCursor());

        const QStringList written = QDir(m_e + "/out").entryList(QDir::Files, QDir::Name);
        QCOMPARE(written.size(), 6); // five segments of 700 KB at most and the info file
        QVERIFY(written.contains(segmentName));
        const QString info = m_e + "/out/" + QString(segmentName).replace(".000", ".kdl");
        QVERIFY(QFile::exists(info));
        QCOMPARE(joinBack(info, m_e + "/joined"), original);
        // The joined file gets its original extension back from the info file, while its base name
        // is the long or the DOS one, depending on the row.
        QVERIFY(QFile::exists(m_e + "/joined/" + QString(segmentName).replace(".000", ".zip")));
        // The plan stays for another split.
        QVERIFY(window->ToolBtnSplit->isEnabled());
    }

    // The split is refused with the count the window planned, also where
    // that count is larger than a 32-bit number holds (a sparse file of
    // 2 TiB in segments of 1 KB).
    void moreThan999SegmentsIsRefused_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("count");
        // 1000 * 1024 bytes divide evenly into 1000 segments of 1 KB, yet the window's plan counts
        // one more than the quotient. The second row follows the same rule: 2^41 / 2^10 + 1 =
        // 2147483649, just past the largest signed 32-bit value.
        QTest::newRow("1001 segments") << qint64(1000 * 1024) << "1001";
        QTest::newRow("more segments than 32 bits count")
            << (qint64(1) << 41) << QString::number((qint64(1) << 31) + 1);
    }
    void moreThan999SegmentsIsRefused()
    {
        QFETCH(qint64, size);
        QFETCH(QString, count);
        // Only the small row is written with real content. The large one is just a length, set by
        // resizing an empty file, and the row is skipped where the file system cannot do that.
        if (size <= 1000 * 1024) {
            QVERIFY(testfiles::write(m_src + "/big.bin", testfiles::pattern(size)));
        } else {
            // Local to this branch, so the file is closed before the window looks at it.
            QFile sparse(m_src + "/big.bin");
            if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(size))
                QSKIP("the file system holds no sparse file of 2 TiB");
        }
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        chooseFolderDestination(*window, m_e + "/out");
        window->ComboSegment->setCurrentIndex(4);
        window->TxtCustom->setText(QStringLiteral("1"));
        clickFile(*window, QStringLiteral("big.bin"));
        QCOMPARE(window->LblSegCnt->text(), count);
        // Goes through the File menu's action instead of the toolbar button, so this entry to the
        // command is exercised too.
        window->MnuFileSplit->trigger();
        QCOMPARE(messages.texts.size(), 1);
        const QString refusal = messages.texts.first();
        QVERIFY2(refusal.contains(QStringLiteral("split into %1 pieces.").arg(count)),
                 qPrintable(refusal));
        // The refusal has to come before anything is created: not even an info file may be left
        // behind.
        QVERIFY(QDir(m_e + "/out").isEmpty());
        QCOMPARE(window->StatText->text(), QStringLiteral("Ready"));
    }

    void noDisketteDriveRefusesTheDiskettePage()
    {
        // The old table is dropped first because a plain assignment would build the new one while
        // the old one still exists.
        m_drives.reset();
        m_drives = std::make_unique<TempDriveTable>();
        // Only c: is added, so there is no removable drive to offer. m_a and m_e still name
        // folders of the dropped table and are not used here.
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed);
        m_src = m_c + "/src";
        TempDriveTable::makeFolder(m_src);
        QVERIFY(testfiles::write(m_src + "/f.bin", testfiles::pattern(100)));
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        // A fresh window starts on the diskette page, so the test reaches this branch without
        // choosing a page.
        QCOMPARE(window->PageDest->currentWidget(), window->TabDestFD);
        clickFile(*window, QStringLiteral("f.bin"));
        window->ToolBtnSplitClick();
        QCOMPARE(messages.texts, QStringList{noDisketteDriveMessage()});
    }

    // The folder behind a: takes all 100000 bytes on one disk, so a single prompt is expected and
    // f.000 equals the source file.
    void diskettePageSplitsToTheChosenDrive()
    {
        const QByteArray original = testfiles::pattern(100000, 3);
        QVERIFY(testfiles::write(m_src + "/f.bin", original));
        WriteDefaultSettings(WindowPlacement{});
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 1);
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->ComboDestFD->currentText(), QStringLiteral("a:"));
        clickFile(*window, QStringLiteral("f.bin"));
        window->ToolBtnSplitClick();
        // The order matters: the prompt for the first diskette comes before anything is written,
        // the completion box after the info file is done.
        QCOMPARE(messages.texts,
                 (QStringList{"Please insert diskette #1 into drive \nA: and select OK when ready "
                              "to\ncontinue.",
                              "Split complete!"}));
        QCOMPARE(QDir(m_a).entryList(QDir::Files, QDir::Name), (QStringList{"f.000", "f.kdl"}));
        QCOMPARE(testfiles::read(m_a + "/f.000"), original);
        QCOMPARE(window->StatText->text(), QStringLiteral("Ready"));
    }

    // While the next disk is asked for, the status pane of a split to
    // sticks or cards in a slot says that the finished one may be taken out;
    // a diskette drive's pane keeps the split's own text.
    void statusPaneBetweenDisks_data()
    {
        QTest::addColumn<bool>("slot");
        QTest::addColumn<QString>("status");
        QTest::newRow("diskette drive") << false << "Splitting file to floppy diskette...";
        // The slot row differs only in the text at the second prompt. At the first prompt no disk
        // is finished yet, so both rows expect the split's own text there.
        QTest::newRow("stick in a slot")
            << true << "Diskette #1 is complete and may be taken out of drive A:.";
    }
    void statusPaneBetweenDisks()
    {
        QFETCH(bool, slot);
        QFETCH(QString, status);
        // The table from init has to go before the slot or the diskette drive brings in its own
        // set of drives.
        m_drives.reset();
        // Holds c: for the diskette drive row. It is declared before the drive so that the folder
        // outlives it.
        QTemporaryDir dir;
        std::unique_ptr<StickSlot> sticks;
        // Exactly one of the two pointers is set, chosen by the row; the code below tests slot
        // before it touches either.
        std::unique_ptr<DisketteDrive> drive;
        if (slot)
            sticks = std::make_unique<StickSlot>(60000);
        else
            drive = std::make_unique<DisketteDrive>(
                60000, QList<Drive>{InjectedDrives::fixedC(dir.path())});
        const QString src = (slot ? sticks->cRoot() : dir.path()) + QStringLiteral("/src");
        TempDriveTable::makeFolder(src);
        const QByteArray original = testfiles::pattern(100000, 5);
        QVERIFY(testfiles::write(src + "/f.bin", original));

        MessageLog messages;
        auto window = openWindowAt(src);
        QVERIFY(window);
        auto* pane = window->findChild<QLabel*>(QStringLiteral("StatText"));
        QVERIFY(pane);
        QStringList statusAtPrompt;
        // Plays the user's part at each prompt: notes the pane's text first, then puts in the disk
        // asked for. Boxes that ask for no disk give a number of 0 or less and are passed over.
        messages.onBox = [&](const QString& text) {
            const int n = DisketteDrive::askedNumber(text);
            if (n <= 0)
                return;
            statusAtPrompt << pane->text();
            if (slot) {
                // The previous stick comes out before the next goes in, so the split finds only
                // the one it asked for.
                sticks->unmountAll();
                sticks->mount(n);
            } else {
                drive->insert(n);
            }
        };
        clickFile(*window, QStringLiteral("f.bin"));
        window->ToolBtnSplitClick();

        // Two entries mean exactly two prompts, one per disk.
        QCOMPARE(statusAtPrompt,
                 (QStringList{QStringLiteral("Splitting file to floppy diskette..."), status}));
        QCOMPARE(pane->text(), QStringLiteral("Ready"));
        // The segments lie on different disks, so each is read from its own and the pieces are put
        // together in order.
        const QByteArray joined = slot ? sticks->read(1, "f.000") + sticks->read(2, "f.001")
                                       : drive->read(1, "f.000") + drive->read(2, "f.001");
        QCOMPARE(joined, original);
    }

    // With "Record Digests" on, a split from the window adds one sha256sum
    // line per segment and one for the whole file; the first three lines are
    // those of a split with it off.
    void digestSettingAddsLines_data()
    {
        QTest::addColumn<bool>("diskettes");
        QTest::newRow("folder") << false;
        QTest::newRow("diskettes") << true;
    }
    void digestSettingAddsLines()
    {
        QFETCH(bool, diskettes);
        // The diskette drive here has room for the whole file on one diskette.
        const QByteArray original = testfiles::pattern(diskettes ? 100000 : 3 * 1048576 + 123, 11);
        QVERIFY(testfiles::write(m_src + "/Annual Report.zip", original));
        // Settings here are written before the window opens, but the digest setting further down
        // is changed while it is open, so the split must read that one when it starts.
        WriteDefaultSettings(WindowPlacement{});
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 1);
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        if (!diskettes) {
            window->ComboSegment->setCurrentIndex(4);
            window->TxtCustom->setText(QStringLiteral("700"));
        }
        clickFile(*window, QStringLiteral("Annual Report.zip"));
        const QString set = diskettes ? m_a : m_e + QStringLiteral("/out");
        const QString info = set + QStringLiteral("/Annual Report.kdl");
        // Used twice on the same window, with digests off and then on. The page is chosen anew
        // each time, and the planned file stays, so it is not clicked again.
        const auto split = [&] {
            if (diskettes)
                window->PageDest->setCurrentWidget(window->TabDestFD);
            else
                chooseFolderDestination(*window, set);
            window->ToolBtnSplitClick();
        };

        split();
        // Only the last message is compared because the diskette row logs its insert prompt first.
        QCOMPARE(messages.texts.last(), QStringLiteral("Split complete!"));
        const QByteArray plain = testfiles::read(info);
        // The info file's lines end in CRLF, so the count of pairs is the count of lines: three
        // without digests.
        QCOMPARE(plain.count("\r\n"), 3);
        // Empties the destination so that the second split starts from the same state as the first
        // and meets no existing files.
        for (const QString& name : QDir(set).entryList(QDir::Files))
            QVERIFY(QFile::remove(set + QLatin1Char('/') + name));

        RegWriteInteger(keys::GeneralOptions, RecordDigests, 1);
        messages.texts.clear();
        split();
        QCOMPARE(messages.texts.last(), QStringLiteral("Split complete!"));
        const QByteArray withDigests = testfiles::read(info);
        // Digest lines may only be appended: the earlier content has to remain as an unchanged
        // prefix.
        QVERIFY(withDigests.startsWith(plain));

        // The pattern takes .000 to .004 and leaves out the .kdl file. Sorting by name gives
        // segment order, which is the order of the lines.
        QStringList segments = QDir(set).entryList({QStringLiteral("*.0*")}, QDir::Files,
                                                   QDir::Name);
        QCOMPARE(segments.size(), diskettes ? 1 : 5);
        QByteArray expected;
        // Builds one line as sha256sum prints it: 64 hex digits, two spaces, the file name, but
        // with CRLF at the end. The folder row expects 5 + 1 such lines, the diskette row 1 + 1.
        const auto line = [&](const QByteArray& data, const QString& name) {
            expected += QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex() +
                        "  " + name.toUtf8() + "\r\n";
        };
        for (const QString& name : segments)
            line(testfiles::read(set + QLatin1Char('/') + name), name);
        // The line for the whole file comes last and is computed from the source bytes, not from
        // the segments on disk.
        line(original, QStringLiteral("Annual Report.zip"));
        QCOMPARE(withDigests.mid(plain.size()), expected);
    }

    // With "Recovery Slices" at N, a split from the window into a folder adds
    // the recovery index and N volumes beside the set, which par2 finds
    // whole; the segments and the info file are those of a split without.
    // Splits onto diskettes, and of an empty file, add none.
    void recoverySettingAddsIndexAndVolumes_data()
    {
        QTest::addColumn<bool>("diskettes");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("slices");
        QTest::addColumn<QStringList>("added");
        const int size = 3 * 1048576 + 123;
        // The value 0 means off, so the second split has to repeat the first exactly.
        QTest::newRow("folder, off") << false << size << 0 << QStringList{};
        QTest::newRow("folder, 1 lost piece")
            << false << size << 1 << QStringList{"Annual Report.par2", "Annual Report.vol0+1.par2"};
        QTest::newRow("folder, 3 lost pieces")
            << false << size << 3
            << QStringList{"Annual Report.par2", "Annual Report.vol0+1.par2",
                           "Annual Report.vol1+1.par2", "Annual Report.vol2+1.par2"};
        // The last two rows ask for 2 slices and still expect nothing added, which tells the
        // skipped cases apart from a setting that is off.
        QTest::newRow("folder, empty file") << false << 0 << 2 << QStringList{};
        QTest::newRow("diskettes, none yet") << true << 100000 << 2 << QStringList{};
    }
    void recoverySettingAddsIndexAndVolumes()
    {
        QFETCH(bool, diskettes);
        QFETCH(int, size);
        QFETCH(int, slices);
        QFETCH(QStringList, added);
        QVERIFY(testfiles::write(m_src + "/Annual Report.zip", testfiles::pattern(size, 13)));
        WriteDefaultSettings(WindowPlacement{});
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split Finished Notify By"), 1);
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        if (!diskettes) {
            window->ComboSegment->setCurrentIndex(4);
            window->TxtCustom->setText(QStringLiteral("700"));
        }
        clickFile(*window, QStringLiteral("Annual Report.zip"));
        const QString set = diskettes ? m_a : m_e + QStringLiteral("/out");
        // Splits; the files in the set's folder afterwards.
        const auto split = [&] {
            messages.texts.clear();
            if (diskettes)
                window->PageDest->setCurrentWidget(window->TabDestFD);
            else
                chooseFolderDestination(*window, set);
            window->ToolBtnSplitClick();
            QMap<QString, QByteArray> files;
            // Hidden files are listed too, so a temporary file left behind would show up in the
            // comparison.
            for (const QString& name : QDir(set).entryList(QDir::Files | QDir::Hidden))
                files.insert(name, testfiles::read(set + QLatin1Char('/') + name));
            return files;
        };

        const QMap<QString, QByteArray> plain = split();
        QCOMPARE(messages.texts.last(), QStringLiteral("Split complete!"));
        QVERIFY(plain.contains(QStringLiteral("Annual Report.kdl")));
        for (const QString& name : plain.keys())
            QVERIFY(QFile::remove(set + QLatin1Char('/') + name));

        // Changed on the open window, as the split reads it anew at each start.
        RegWriteInteger(keys::GeneralOptions, RecoverySlices, slices);
        QMap<QString, QByteArray> written = split();
        QCOMPARE(messages.texts.last(), QStringLiteral("Split complete!"));
        QStringList recovery;
        // Whatever the first split did not write counts as recovery data. QMap returns its keys
        // sorted, so ".par2" comes before ".vol0+1.par2", the order the rows list them in.
        for (const QString& name : written.keys()) {
            if (!plain.contains(name))
                recovery << name;
        }
        QCOMPARE(recovery, added);
        for (const QString& name : added)
            written.remove(name);
        // With the added files taken out, names and contents must match the plain split: recovery
        // data may not alter the set itself.
        QCOMPARE(written, plain);

        if (!added.isEmpty()) {
            QTemporaryDir config;
            // An independent check by the par2 program, started on the index file, which sorts
            // first. Exit status 0 means it found all the files intact.
            const ProgramRun verified = runProgram(
                QStringLiteral("par2"),
                {QStringLiteral("verify"), set + QLatin1Char('/') + added.first()}, config.path());
            QVERIFY2(verified.status == 0, qPrintable(verified.out + verified.err));
        }
    }

    void inputIsSwallowedWhileASplitRuns()
    {
        QVERIFY(testfiles::write(m_src + "/a.bin", testfiles::pattern(10)));
        QVERIFY(testfiles::write(m_src + "/f.bin", testfiles::pattern(200000, 5)));
        QVERIFY(testfiles::write(m_src + "/z.bin", testfiles::pattern(10)));
        QVERIFY(testfiles::write(m_c + "/dropped.bin", testfiles::pattern(10)));
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        // f.bin lies between a.bin and z.bin, so Key_Down or Key_Up would each move the selection
        // if one got through.
        QCOMPARE(window->FileListSource->selectedIndex(), 1);

        // At the diskette prompt the program is busy: clicks, keys and drops
        // that reach any of its windows go nowhere.
        bool busyAtPrompt = false;
        bool menusOffAtPrompt = false;
        bool busyCursorAtPrompt = false;
        // Starts at true, so the test fails as well if the prompt never comes and the drop is
        // never tried.
        bool dropAccepted = true;
        QString statusAtPrompt;
        // QTest and sendEvent deliver at once, so all this input arrives while the split waits at
        // its prompt and still counts as busy.
        messages.onBox = [&](const QString& text) {
            if (!text.startsWith(QStringLiteral("Please insert diskette #1")))
                return;
            busyAtPrompt = window->Busy;
            menusOffAtPrompt = !window->MnuFile->menuAction()->isEnabled() &&
                               !window->MnuHelp->menuAction()->isEnabled();
            busyCursorAtPrompt = QApplication::overrideCursor() &&
                                 QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            statusAtPrompt = window->StatText->text();
            QTest::mouseClick(window->ToolBtnShowIcons, Qt::LeftButton);
            QTest::keyClick(window->FileListSource, Qt::Key_Down);
            QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(m_c + "/dropped.bin")});
            QDragEnterEvent enter(window->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &enter);
            dropAccepted = enter.isAccepted();
        };
        // Input that arrives while the engine handles events between blocks.
        int postedRounds = 0;
        // The first three calls of the hook post a click and a key press, later calls nothing, so
        // the queue does not grow with the file's size. The check for more than 2 below makes sure
        // all three rounds took place.
        window->host().setEventsHook([&] {
            if (postedRounds++ > 2)
                return;
            QToolButton* button = window->ToolBtnShowIcons;
            const QPointF centre = QPointF(button->rect().center());
            // The event queue takes ownership of posted events and deletes them, so they must be
            // allocated with new.
            QCoreApplication::postEvent(button,
                                        new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                        button->mapToGlobal(centre), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(button,
                                        new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                        button->mapToGlobal(centre), Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(
                window->FileListSource,
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
        });

        window->ToolBtnSplitClick();

        QVERIFY(busyAtPrompt);
        QVERIFY(menusOffAtPrompt);
        QVERIFY(busyCursorAtPrompt);
        QCOMPARE(statusAtPrompt, QStringLiteral("Splitting file to floppy diskette..."));
        QVERIFY(!dropAccepted);
        QVERIFY(postedRounds > 2);
        // Nothing of that input had an effect: one split, one prompt, the
        // switches and the selection as they were.
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(!window->ToolBtnShowIcons->isChecked());
        QCOMPARE(window->FileListSource->selectedIndex(), 1);
        QCOMPARE(window->TxtFileName->text(), QStringLiteral("f.bin"));
        QCOMPARE(QDir(m_a).entryList(QDir::Files, QDir::Name), (QStringList{"f.000", "f.kdl"}));
        QVERIFY(!window->Busy);
        QVERIFY(!QApplication::overrideCursor());

        // Idle again: the same input works.
        QTest::mouseClick(window->ToolBtnShowIcons, Qt::LeftButton);
        // Shows that the same click does toggle the button when idle; without this, the checks
        // above would also pass on a button that never reacts.
        QVERIFY(window->ToolBtnShowIcons->isChecked());
    }

    void windowStaysOpenWhileBusy()
    {
        QVERIFY(testfiles::write(m_src + "/f.bin", testfiles::pattern(1000)));
        MessageLog messages;
        auto window = openWindow();
        QVERIFY(window);
        clickFile(*window, QStringLiteral("f.bin"));
        // Starts at true so that a prompt that never appears fails the test.
        bool closed = true;
        messages.onBox = [&](const QString& text) {
            if (text.startsWith(QStringLiteral("Please insert")))
                closed = window->close();
        };
        window->ToolBtnSplitClick();
        QVERIFY(!closed);
        QVERIFY(window->isVisible());
        // The refusal must end with the split: the same call now succeeds.
        QVERIFY(window->close());
    }
};

QTEST_MAIN(TestMainWindowSplit)
#include "test_main_window_split.moc"
