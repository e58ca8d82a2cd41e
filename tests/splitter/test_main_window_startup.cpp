// The splitter's main window: start-up, first-run settings, placement,
// drive lists, tool bar, menu, hints, layout rules and help.

#include "ui/AttentionSignals.h"
#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FilterComboBox.h"
#include "ui/FolderListBox.h"
#include "splitter/ui/HelpFile.h"
#include "ui/HelpWindow.h"
#include "support/IsolatedSettings.h"
#include "MessageLog.h"
#include "settings/Registry.h"
#include "ui/ScreenSize.h"
#include "splitter/engine/SplitterSettings.h"
#include "ui/StatusBarPanes.h"
#include "ui/TFrmAbout.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"
#include "splitter/ui/ToolBarStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace kardel;

namespace {

// Drives the splitter's main window against an isolated settings store, a made-up drive table and
// an injected screen size, so that the expected numbers do not depend on the machine. A test first
// puts stored values, drives or files in place, then constructs TFrmMain, whose constructor does
// the start-up work, and reads the window's public controls. Where saving matters, one window is
// closed and destroyed and a second is built on the same store. init() and cleanup() rebuild these
// surroundings around each test, so no test can lean on what another left behind.
const QSize kScreen(1280, 800);

// Picks the registry reader from the type of the expected value, so that one table can hold both
// texts and numbers. An empty QString() still has the string type and takes the text branch.
QVariant readAs(const QString& key, const QString& name, const QVariant& like)
{
    // The fallbacks here and below are values that the first-run table does not hold, so a value
    // missing from the store fails the comparison instead of passing as a default.
    if (like.typeId() == QMetaType::QString)
        return RegReadString(key, name, QStringLiteral("<missing>"));
    return RegReadInteger(key, name, -12345);
}

} // namespace

// Qt Test runs each private slot below as a test, except init(), cleanup() and the slots ending in
// _data, which supply the rows for the slot of the same name.
class TestMainWindowStartup : public QObject
{
    Q_OBJECT

private:
    // c: fixed with a file, a: removable (diskette), d: CD-ROM.
    QString m_c;
    // Held by pointer so that a test can drop the table and build another one with different
    // drives before it makes its window.
    std::unique_ptr<TempDriveTable> m_drives;
    std::unique_ptr<IsolatedSettings> m_settings;

private slots:
    // Runs before each test and, in a test with data rows, before each row. Tests may still change
    // everything set here, provided they do it before constructing the window.
    void init()
    {
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        // add() returns the folder that stands for the drive's root. Tests build paths from it and
        // compare it with what the folder lists show.
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        m_drives->add(QLatin1Char('d'), DriveCdRom, QStringLiteral("disc"));
        // Centring and the stored desktop size are worked out from this size, which gives tests
        // fixed numbers such as 1280 and 800.
        ScreenSize::inject(kScreen);
    }
    // Qt Test calls this even after a failed check has returned early from the test, so nothing
    // has to be undone in the tests themselves.
    void cleanup()
    {
        // The injected size is static state that outlives the test object's members, so it has to
        // be taken back by hand.
        ScreenSize::inject(std::nullopt);
        m_drives.reset();
        m_settings.reset();
    }

    // Constructing the window is enough to fill an empty store; it is not shown here. The table is
    // the full list of values this test checks, so a new first-run value needs a row of its own.
    void firstStartWritesEveryFirstRunValue()
    {
        struct Value
        {
            // One of the keys:: constants, that is, the registry key under which the value is
            // stored.
            QString key;
            const char* name;
            // Its type matters as much as its value, because readAs() chooses the text or the
            // number reader by it.
            QVariant expected;
        };
        // The default segment size is stored as text, since it can also be the word custom, while
        // the custom size beside it is a number. Filter Count has to agree with the number of
        // Filter rows that follow it.
        const QList<Value> table = {
            {keys::ProgramInfo, "Version", QStringLiteral("2.00")},
            {keys::WindowSettings, "Source Header Split", 181},
            {keys::WindowSettings, "Maximized", 0},
            {keys::WindowSettings, "Desktop Height", 0},
            {keys::WindowSettings, "Desktop Width", 0},
            {keys::WindowSettings, "Width", TFrmMain::kDesignClientWidth},
            {keys::GeneralOptions, "Destination Media", 0},
            {keys::GeneralOptions, "Split Finished Notify By", 0},
            {keys::GeneralOptions, "Split Finished Play Sound", 0},
            {keys::GeneralOptions, "Split Finished Sound", QString()},
            {keys::GeneralOptions, "Split files in 8.3 format", 0},
            {keys::SourceFileOptions, "Source Folder", QString()},
            {keys::SourceFileOptions, "Show File Icons", 0},
            {keys::SourceFileOptions, "Filter Count", 3},
            {keys::SourceFileOptions, "Filter1 Type", QStringLiteral("All Files (*.*)")},
            {keys::SourceFileOptions, "Filter1 Extension", QStringLiteral("*")},
            {keys::SourceFileOptions, "Filter2 Type", QStringLiteral("Zip Files (*.ZIP)")},
            {keys::SourceFileOptions, "Filter2 Extension", QStringLiteral("ZIP")},
            {keys::SourceFileOptions, "Filter3 Type", QStringLiteral("EXE Files (*.EXE)")},
            {keys::SourceFileOptions, "Filter3 Extension", QStringLiteral("EXE")},
            {keys::FloppyOptions, "Floppy Drive", QString()},
            {keys::FloppyOptions, "Erase Diskettes", 0},
            {keys::FloppyOptions, "Next Diskette Notify By", 0},
            {keys::FloppyOptions, "Next Diskette Play Sound", 0},
            {keys::FloppyOptions, "Next Diskette Sound", QString()},
            {keys::FloppyOptions, "Minimize While Splitting", 0},
            {keys::HardDriveOptions, "Destination Folder", QString()},
            {keys::HardDriveOptions, "Default Segment Size", QStringLiteral("1440")},
            {keys::HardDriveOptions, "Custom Segment Size", 64},
            {keys::HardDriveOptions, "Minimize While Splitting", 0},
        };
        // Without this check, values left in the store by something else would pass for ones the
        // window had written.
        QVERIFY(!RegKeyExists(keys::Program, false));
        TFrmMain window;
        QVERIFY(RegKeyExists(keys::Program, false));
        for (const Value& v : table) {
            const QString name = QString::fromLatin1(v.name);
            // Both sides are compared as text, so 64 read as a number and an expected 64 meet as
            // the same string and one loop serves both types.
            const QString actual = readAs(v.key, name, v.expected).toString();
            // The message names the key, the value and what was found, because the loop would
            // otherwise report the same line for whichever row failed.
            QVERIFY2(actual == v.expected.toString(),
                     qPrintable(v.key + QLatin1Char('/') + name + QStringLiteral(": ") + actual));
        }
    }

    // Checks what a user sees on the first start, when the window has just written the defaults
    // itself and then loaded them.
    void firstStartShowsTheDisketteDefaultsCentred()
    {
        TFrmMain window;
        window.show();
        QCOMPARE(window.PageDest->currentWidget(), window.TabDestFD);
        // The list shows 1420 although the first-run value in the store is the text 1440, so the
        // stored text and the shown entry are not the same string here.
        QCOMPARE(window.ComboSegment->currentText(), QStringLiteral("1420"));
        QCOMPARE(window.TxtCustom->text(), QStringLiteral("64"));
        // The custom size is shown but locked, because it counts only when Custom is the chosen
        // segment size; storedFoldersAreOpened() checks the opposite case.
        QVERIFY(!window.TxtCustom->isEnabled());
        QCOMPARE(window.StatText->text(), QStringLiteral("Ready"));
        QCOMPARE(window.PlatformTag, QStringLiteral("NT"));
        QVERIFY(!window.Busy);
        QVERIFY(!window.Loading);
        QCOMPARE(window.geometry().size(), window.designSize());
        // QRect::center() rounds down: for 1280 by 800 it is (1279 / 2, 799 / 2), which gives
        // (639, 399). Using the same function on both sides keeps the rounding equal.
        QCOMPARE(window.geometry().center(), QRect(QPoint(0, 0), kScreen).center());
        // No plan yet.
        QVERIFY(!window.ToolBtnSplit->isEnabled());
        QVERIFY(!window.MnuFileSplit->isEnabled());
        QCOMPARE(window.LblSegCnt->text(), QStringLiteral("0"));
        // The source lists open the first source drive's root; the filters
        // come from the store.
        QCOMPARE(window.ComboSource->drive(), QLatin1Char('c'));
        QCOMPARE(window.DirListSource->directory(), m_c);
        QCOMPARE(window.FilterSource->count(), 3);
        QCOMPARE(window.FilterSource->currentText(), QStringLiteral("All Files (*.*)"));
        // Drive c: comes first here because neither the diskette drive a: nor the CD-ROM d: is
        // offered as a hard drive destination.
        QCOMPARE(window.ComboDestHD->drive(), QLatin1Char('c'));
        QCOMPARE(window.DirListDest->directory(), m_c);
        QVERIFY(!window.LblHDFreeData->text().isEmpty());
    }

    // Two windows share one store. The inner block destroys the first before the store is read, so
    // everything it saves on closing has been written by then.
    void placementIsSavedAndRestored()
    {
        {
            TFrmMain window;
            window.show();
            // The arguments are x, y, width and height, so 60 must come back as Left and 50 as
            // Top.
            window.setGeometry(60, 50, 700, 520);
            window.HeaderSource->resizeSection(0, 250);
            window.close();
        }
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Top"), 0), 50);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Left"), 0), 60);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Width"), 0), 700);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Height"), 0), 520);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Source Header Split"), 0),
                 250);
        // The fallback is -1 because the expected value is 0; with 0 as fallback a value that was
        // never written would pass.
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Maximized"), -1), 0);
        // The screen size is saved with the placement so that the next start can tell whether the
        // stored position still belongs to this screen; anotherScreenSizeCentresAtDesignSize()
        // covers a mismatch.
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Desktop Width"), 0), 1280);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Desktop Height"), 0), 800);

        TFrmMain again;
        again.show();
        QCOMPARE(again.geometry(), QRect(60, 50, 700, 520));
        QCOMPARE(again.HeaderSource->sectionSize(0), 250);
        // Restoring the header split must also lay out the controls under it: with the divider at
        // 250 the refresh button's last pixel is 253 and the folder list is 249 wide.
        QCOMPARE(again.BtnSrcRefresh->geometry().right(), 250 + 3);
        QCOMPARE(again.DirListSource->width(), 249);
        QVERIFY(!again.isMaximized());
    }

    // A maximized window has two sizes. The store must keep the normal one together with the
    // Maximized flag, otherwise restoring the window later would leave it as large as the screen.
    void maximizedWindowKeepsItsNormalBounds()
    {
        {
            TFrmMain window;
            window.show();
            // These become the normal bounds, because they are set before the window is maximized.
            window.setGeometry(40, 30, 650, 480);
            window.showMaximized();
            // The window system may apply the new state a little later, so the test polls for it
            // before closing.
            QTRY_VERIFY(window.isMaximized());
            window.close();
        }
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Maximized"), 0), 1);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Width"), 0), 650);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Height"), 0), 480);
        QCOMPARE(RegReadInteger(keys::WindowSettings, QStringLiteral("Left"), 0), 40);

        TFrmMain again;
        // Checked before show(): the constructor has already taken the state and the normal bounds
        // from the store.
        QVERIFY(again.isMaximized());
        QCOMPARE(again.normalGeometry(), QRect(40, 30, 650, 480));
        again.show();
        // Shown maximized: larger than its normal bounds.
        QTRY_VERIFY(again.width() > 650 && again.height() > 480);
        // Leaving the maximized state must land on the stored bounds, which proves that they
        // reached the window and not just normalGeometry().
        again.showNormal();
        QTRY_COMPARE(again.geometry(), QRect(40, 30, 650, 480));
    }

    // The flag is the number stored under Maximized, hence an int column rather than a bool.
    void anotherScreenSizeCentresAtDesignSize_data()
    {
        QTest::addColumn<int>("maximized");
        QTest::newRow("normal") << 0;
        QTest::newRow("maximized stays maximized") << 1;
    }
    // The stored placement belongs to a 1280 by 800 screen while the window starts on 1024 by 768.
    // Position, size and header split are then dropped, but the Maximized flag is still followed.
    void anotherScreenSizeCentresAtDesignSize()
    {
        QFETCH(int, maximized);
        // The defaults go in first, since the single values written after them could otherwise be
        // overwritten.
        WriteDefaultSettings(WindowPlacement{10, 20, 600, 700, 200});
        RegWriteInteger(keys::WindowSettings, QStringLiteral("Desktop Width"), 1280);
        RegWriteInteger(keys::WindowSettings, QStringLiteral("Desktop Height"), 800);
        RegWriteInteger(keys::WindowSettings, QStringLiteral("Maximized"), maximized);
        // Must come before the constructor, which compares the current screen with the stored one.
        ScreenSize::inject(QSize(1024, 768));
        TFrmMain window;
        QCOMPARE(window.isMaximized(), maximized == 1);
        // For a maximized window geometry() is the maximized rectangle, so the bounds to check
        // have to come from normalGeometry().
        const QRect normal = maximized ? window.normalGeometry() : window.geometry();
        QCOMPARE(normal.size(), window.designSize());
        // The centre is (511, 383), from 1023 / 2 and 767 / 2 rounded down.
        QCOMPARE(normal.center(), QRect(0, 0, 1024, 768).center());
        // The divider is back at 181, the first-run value.
        QCOMPARE(window.HeaderSource->sectionSize(0), 181);
    }

    // With the drives from init() the table holds a:, b: and f: as removable, c: fixed, d: CD-ROM,
    // e: remote and r: RAM disk, so each list has something to leave out.
    void driveListsAreFiltered()
    {
        m_drives->add(QLatin1Char('b'), DriveRemovable);
        m_drives->add(QLatin1Char('e'), DriveRemote, QStringLiteral("server:/share"));
        m_drives->add(QLatin1Char('f'), DriveRemovable);
        m_drives->add(QLatin1Char('r'), DriveRamDisk, QStringLiteral("ram"));
        TFrmMain window;
        // Joins the letters in list order, so one string comparison checks both which drives are
        // listed and how they are sorted.
        auto letters = [](const DriveComboBox* combo) {
            QString all;
            for (int i = 0; i < combo->count(); ++i)
                all += combo->letterAt(i);
            return all;
        };
        // The source list leaves out a: and b: but keeps the removable f:, so removable drives are
        // not dropped by type alone.
        QCOMPARE(letters(window.ComboSource), QStringLiteral("cdefr"));
        // The diskette list takes the removable drives and also the remote and RAM drives; the
        // fixed disk and the CD-ROM are missing.
        QCOMPARE(letters(window.ComboDestFD), QStringLiteral("abefr"));
        // Compared with the source list, the hard drive list also lacks d:, since a CD-ROM is no
        // destination.
        QCOMPARE(letters(window.ComboDestHD), QStringLiteral("cefr"));
        QVERIFY(window.ComboDestFD->isEnabled());
        QCOMPARE(window.ComboDestFD->currentText(), QStringLiteral("a:"));
    }

    // The stored B: is in capitals while the drive is b, so the match ignores case. With nothing
    // stored, a: would be selected, as driveListsAreFiltered() shows.
    void storedFloppyDriveIsSelected()
    {
        m_drives->add(QLatin1Char('b'), DriveRemovable);
        WriteDefaultSettings(WindowPlacement{});
        RegWriteString(keys::FloppyOptions, QStringLiteral("Floppy Drive"), QStringLiteral("B:"));
        TFrmMain window;
        QCOMPARE(window.ComboDestFD->drive(), QLatin1Char('b'));
    }

    void noDisketteDriveShowsNoneDetected()
    {
        // The old table is dropped first on purpose: assigning a new one directly would construct
        // it while the old one still exists.
        m_drives.reset();
        m_drives = std::make_unique<TempDriveTable>();
        // The root is taken again because the folder behind c: belongs to the new table.
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed);
        m_drives->add(QLatin1Char('d'), DriveCdRom);
        TFrmMain window;
        // None Detected is an entry in the list, so the count is 1 and not 0; code that tests for
        // an empty list would miss this case.
        QCOMPARE(window.ComboDestFD->count(), 1);
        QCOMPARE(window.ComboDestFD->currentText(), QStringLiteral("None Detected"));
        QVERIFY(!window.ComboDestFD->isEnabled());
    }

    // Neither a: nor the CD-ROM qualifies as a hard drive. The folder list and the free space
    // depend on a chosen drive, so one is disabled and the other is blank.
    void noHardDriveShowsNoneDetected()
    {
        m_drives.reset();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        m_drives->add(QLatin1Char('d'), DriveCdRom);
        TFrmMain window;
        QCOMPARE(window.ComboDestHD->currentText(), QStringLiteral("None Detected"));
        QVERIFY(!window.ComboDestHD->isEnabled());
        QVERIFY(!window.DirListDest->isEnabled());
        QVERIFY(window.LblHDFreeData->text().isEmpty());
    }

    // Each value stored here differs from its first-run default, so a setting that the window
    // fails to load shows up as the default.
    void storedFoldersAreOpened()
    {
        TempDriveTable::makeFolder(m_c + "/src/deep");
        TempDriveTable::makeFolder(m_c + "/out");
        WriteDefaultSettings(WindowPlacement{});
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Source Folder"), m_c + "/src/deep");
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Destination Folder"), m_c + "/out");
        // 1 stands for the hard drive page; the first-run value 0 opens the diskette page.
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Destination Media"), 1);
        // Lower case on purpose: the list entry is spelled Custom and must still be found. Finding
        // it also unlocks the custom size box.
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Default Segment Size"),
                       QStringLiteral("custom"));
        RegWriteInteger(keys::HardDriveOptions, QStringLiteral("Custom Segment Size"), 300);
        RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Show File Icons"), 1);
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Split files in 8.3 format"), 1);
        RegWriteInteger(keys::FloppyOptions, QStringLiteral("Erase Diskettes"), 1);
        TFrmMain window;
        QCOMPARE(window.DirListSource->directory(), m_c + "/src/deep");
        QCOMPARE(window.DirListDest->directory(), m_c + "/out");
        QCOMPARE(window.PageDest->currentWidget(), window.TabDestHD);
        QCOMPARE(window.ComboSegment->currentText(), QStringLiteral("Custom"));
        QVERIFY(window.TxtCustom->isEnabled());
        QCOMPARE(window.TxtCustom->text(), QStringLiteral("300"));
        QVERIFY(window.FileListSource->showIcons());
        // The icon and 8.3 settings each appear on a button and on a menu item, and loading must
        // set both.
        QVERIFY(window.ToolBtnShowIcons->isChecked());
        QVERIFY(window.MnuFileShowIcons->isChecked());
        QVERIFY(window.ToolBtn8Dot3->isChecked());
        QVERIFY(window.MnuFile8Dot3->isChecked());
        QVERIFY(window.ChkErase->isChecked());
    }

    // The folder /gone is never created. A stored folder that no longer exists must lead to the
    // drive's root instead of an empty list.
    void missingStoredFoldersFallBackToTheFirstRoot()
    {
        WriteDefaultSettings(WindowPlacement{});
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Source Folder"), m_c + "/gone");
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Destination Folder"), m_c + "/gone");
        TFrmMain window;
        QCOMPARE(window.DirListSource->directory(), m_c);
        QCOMPARE(window.DirListDest->directory(), m_c);
    }

    // The first argument is the program's name and the second the file to split; the extra third
    // one must not disturb the choice.
    void commandLineFileIsChosen()
    {
        TempDriveTable::makeFolder(m_c + "/in");
        TempDriveTable::makeFile(m_c + "/in/Report.doc");
        // Set up before the window because the command line is handled in the constructor, so a
        // message could already appear there.
        MessageLog messages;
        TFrmMain window({QStringLiteral("kardel"), m_c + "/in/Report.doc", QStringLiteral("more")});
        QCOMPARE(window.DirListSource->directory(), m_c + "/in");
        QCOMPARE(window.TxtFileName->text(), QStringLiteral("Report.doc"));
        // One byte is the size of the file that makeFile() is relied on to leave here.
        QCOMPARE(window.SourceSize, qint64(1));
        QVERIFY(window.ToolBtnSplit->isEnabled());
        QVERIFY(messages.texts.isEmpty());
    }

    // The two rows differ in kind: the first path does not exist, while the second exists but is a
    // folder.
    void commandLineArgumentThatIsNoFileIsIgnored_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("missing file") << "/in/nothing.zip";
        QTest::newRow("a folder") << "/in";
    }
    // A bad argument is passed over without a message, and the source list stays at the drive's
    // root rather than opening /in.
    void commandLineArgumentThatIsNoFileIsIgnored()
    {
        QFETCH(QString, argument);
        TempDriveTable::makeFolder(m_c + "/in");
        MessageLog messages;
        TFrmMain window({QStringLiteral("kardel"), m_c + argument});
        QCOMPARE(window.DirListSource->directory(), m_c);
        QVERIFY(!window.ToolBtnSplit->isEnabled());
        QVERIFY(messages.texts.isEmpty());
    }

    // The file exists and f: is in the source list, so it is the kind of drive that causes the
    // refusal. Unlike a missing file, this case tells the user why.
    void fileOnRemovableDriveIsRefused()
    {
        const QString usb = m_drives->add(QLatin1Char('f'), DriveRemovable);
        TempDriveTable::makeFile(usb + "/data.zip");
        MessageLog messages;
        TFrmMain window({QStringLiteral("kardel"), usb + "/data.zip"});
        QCOMPARE(messages.texts,
                 QStringList{"Sorry, but Kardel isn't designed to split files that exist\n"
                             "on removable drives (floppy drives, etc)."});
        QCOMPARE(messages.kinds.first(), MessageKind::Info);
        // The refused file's folder is not opened either; the window starts on c: as if no
        // argument had been given.
        QCOMPARE(window.DirListSource->directory(), m_c);
        QVERIFY(!window.ToolBtnSplit->isEnabled());
    }

    // The seven entries are counted with the separator. Comparing the whole list pins the order as
    // well as the names.
    void toolBarHasSevenButtonsInOrder()
    {
        TFrmMain window;
        const QList<QAction*> actions = window.ToolBarMain->actions();
        QStringList names;
        for (QAction* action : actions) {
            QWidget* w = window.ToolBarMain->widgetForAction(action);
            // A separator carries its name on the action, a button on its widget, so the name is
            // read from a different object in each case.
            names << (action->isSeparator() ? action->objectName() : w->objectName());
        }
        QCOMPARE(names, (QStringList{"ToolBtnSplit", "ToolBtnOptions", "ToolBtnHelp", "ToolBtnExit",
                                     "ToolBtnSep1", "ToolBtn8Dot3", "ToolBtnShowIcons"}));
        QCOMPARE(window.ToolBtnSplit->toolTip(), QStringLiteral("Split"));
        QCOMPARE(window.ToolBtnSplit->statusTip(), QStringLiteral("Split selected file"));
        QCOMPARE(window.ToolBtn8Dot3->toolTip(), QStringLiteral("Dos Split"));
        QCOMPARE(window.ToolBtn8Dot3->statusTip(),
                 QStringLiteral("Split files using DOS 8.3 file name format"));
        QCOMPARE(window.ToolBtnExit->statusTip(), QStringLiteral("Exit Kardel"));
        QCOMPARE(window.ToolBtnSplit->size(), QSize(23, 22));
        QVERIFY(window.ToolBtn8Dot3->isCheckable());
        QVERIFY(window.ToolBtnShowIcons->isCheckable());
        // The widget library is new enough for a flat tool bar.
        QVERIFY(window.ComctlFlat);
        window.show();
        QVERIFY(window.ToolBtnSplit->autoRaise());
    }

    void menuHasItsShortcutsAndHints()
    {
        TFrmMain window;
        QCOMPARE(window.MnuFile->title(), QStringLiteral("&File"));
        QCOMPARE(window.MnuHelp->title(), QStringLiteral("&Help"));
        QStringList file;
        // Menu separators are actions too and have names here, so the expected list includes them.
        for (QAction* a : window.MnuFile->actions())
            file << a->objectName();
        QCOMPARE(file, (QStringList{"MnuFileSplit", "MnuFileOptions", "MnuFileSep1", "MnuFile8Dot3",
                                    "MnuFileShowIcons", "MnuFileSep2", "MnuFileExit"}));
        QStringList help;
        for (QAction* a : window.MnuHelp->actions())
            help << a->objectName();
        QCOMPARE(help, (QStringList{"MnuHelpTopics", "MnuHelpSep2", "MnuHelpAbout"}));
        QCOMPARE(window.MnuFileOptions->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(window.MnuHelpAbout->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
        QCOMPARE(window.MnuFileOptions->statusTip(), QStringLiteral("Set Kardel options"));
        QCOMPARE(window.MnuFile8Dot3->text(), QStringLiteral("DOS Split (8.3)"));
        QCOMPARE(window.MnuFileExit->text(), QStringLiteral("E&xit"));
        QVERIFY(window.MnuFile8Dot3->isCheckable());
        QVERIFY(window.MnuFileShowIcons->isCheckable());
    }

    // The hint replaces the text in the pane for a while; StatusText holds what has to come back
    // afterwards.
    void statusPaneShowsTheHintUnderThePointer()
    {
        TFrmMain window;
        window.show();
        // The event is sent straight to the button, so the test does not depend on where the real
        // pointer is.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(window.ToolBtnOptions, &enter);
        QCOMPARE(window.StatText->text(), QStringLiteral("Set Kardel options"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(window.ToolBtnOptions, &leave);
        QCOMPARE(window.StatText->text(), QStringLiteral("Ready"));
        // Changing StatusText while no hint is shown lets the next event prove that the current
        // text is put back, and not a fixed Ready.
        window.StatusText = QStringLiteral("Splitting file to hard drive");
        // An empty tip is how Qt reports that there is no hint any more, for example when the
        // pointer leaves an item.
        QStatusTipEvent none{QString()};
        QCoreApplication::sendEvent(&window, &none);
        QCOMPARE(window.StatText->text(), QStringLiteral("Splitting file to hard drive"));
        // A menu item's hint too.
        window.MnuHelpAbout->showStatusText(&window);
        // showStatusText() sends the action's status tip to the window as an event, so menu hints
        // arrive by the same path as the empty one above.
        QCOMPARE(window.StatText->text(), QStringLiteral("About Kardel"));
    }

    // The button and the menu item are two faces of one switch. Each switch is turned on through
    // the button and off through the menu, and both must agree after each step.
    void dosSplitAndShowIconsToggleButtonAndMenuTogether()
    {
        TempDriveTable::makeFile(m_c + "/a.txt");
        TempDriveTable::makeFile(m_c + "/b.txt");
        TFrmMain window;
        window.show();
        QTest::mouseClick(window.ToolBtn8Dot3, Qt::LeftButton);
        QVERIFY(window.ToolBtn8Dot3->isChecked());
        QVERIFY(window.MnuFile8Dot3->isChecked());
        window.MnuFile8Dot3->trigger();
        QVERIFY(!window.ToolBtn8Dot3->isChecked());
        QVERIFY(!window.MnuFile8Dot3->isChecked());

        // Index 1 needs the two files made above. Switching the icons must keep the selection, and
        // a list that fell back to its first entry would show 0.
        window.FileListSource->setSelectedIndex(1);
        QTest::mouseClick(window.ToolBtnShowIcons, Qt::LeftButton);
        QVERIFY(window.ToolBtnShowIcons->isChecked());
        QVERIFY(window.MnuFileShowIcons->isChecked());
        QVERIFY(window.FileListSource->showIcons());
        QCOMPARE(window.FileListSource->selectedIndex(), 1);
        window.MnuFileShowIcons->trigger();
        QVERIFY(!window.FileListSource->showIcons());
        QVERIFY(!window.ToolBtnShowIcons->isChecked());
        // The switches are not saved.
        QCOMPARE(RegReadInteger(keys::SourceFileOptions, QStringLiteral("Show File Icons"), -1), 0);
    }

    void windowCannotShrinkBelowItsDesignSize()
    {
        TFrmMain window;
        window.show();
        QCOMPARE(window.minimumSize(), window.designSize());
        // Qt bounds a resize by the minimum size, so asking for 300 by 200 ends at the design
        // size.
        window.resize(300, 200);
        QCOMPARE(window.size(), window.designSize());
    }

    // Compares control rectangles before and after the window grows by 100 by 60. Each control
    // follows one or more rules: it gets taller, moves down, gets wider or stays as it is.
    void resizingGrowsAndMovesTheNamedControls()
    {
        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Rectangles are relative to the parent widget, so a control inside a moving panel reports
        // no movement of its own. They are stored by object name, which the lists below have to
        // match.
        auto geometryOf = [&window] {
            QMap<QString, QRect> all;
            const QList<QWidget*> named{
                window.PnlSourceFrame,  window.DirListSource,  window.FileListSource,
                window.PageDest,        window.DirListDest,    window.TxtFileName,
                window.FilterSource,    window.LblFileName,    window.LblFileSize,
                window.LblFileSizeData, window.PnlFreeHDSpace, window.GrpHDOptions,
                window.LblSegments,     window.LblSegCnt,      window.HeaderSource,
                window.PnlDestBack,     window.GrpFloppyStats, window.ComboSource,
                window.BtnSrcRefresh};
            for (QWidget* w : named)
                all.insert(w->objectName(), w->geometry());
            return all;
        };
        // Chosen before the first measurement so that both measurements are taken with the same
        // page in front.
        window.PageDest->setCurrentWidget(window.TabDestHD);
        const QMap<QString, QRect> before = geometryOf();
        window.resize(window.width() + 100, window.height() + 60);
        // Waits for the layout to follow the resize; measuring at once could still return the old
        // rectangles.
        QTRY_COMPARE(window.PnlSourceFrame->width(), before["PnlSourceFrame"].width() + 100);
        const QMap<QString, QRect> after = geometryOf();
        for (const char* taller :
             {"PnlSourceFrame", "DirListSource", "FileListSource", "PageDest", "DirListDest"})
            QCOMPARE(after[taller].height(), before[taller].height() + 60);
        for (const char* lower :
             {"TxtFileName", "FilterSource", "LblFileName", "LblFileSize", "LblFileSizeData",
              "PnlFreeHDSpace", "GrpHDOptions", "LblSegments", "LblSegCnt"})
            QCOMPARE(after[lower].top(), before[lower].top() + 60);
        for (const char* wider :
             {"HeaderSource", "PnlSourceFrame", "FileListSource", "TxtFileName", "FilterSource"})
            QCOMPARE(after[wider].width(), before[wider].width() + 100);
        // The destination side has a fixed width, so the extra 100 pixels all go to the source
        // side.
        QCOMPARE(after["PnlDestBack"].width(), 212);
        QCOMPARE(after["GrpFloppyStats"].size(), before["GrpFloppyStats"].size());
        QCOMPARE(after["ComboSource"], before["ComboSource"]);
        QCOMPARE(after["BtnSrcRefresh"], before["BtnSrcRefresh"]);
        // The first column keeps its 181 pixels and the second takes all the growth: a header 362
        // wide ends with 362 + 100 - 181 = 281.
        QCOMPARE(window.HeaderSource->sectionSize(1), before["HeaderSource"].width() + 100 - 181);
    }

    void columnRuleKeepsBothColumnsWide_data()
    {
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("first");
        // The second column keeps at least 100 pixels, so the first can reach 262 at most. The
        // next row shows the lower limit of 120 for the first column.
        QTest::newRow("to the right edge") << 1000 << 362 - 100;
        QTest::newRow("to the left edge") << 10 << 120;
        QTest::newRow("in between") << 200 << 200;
    }
    // A drag beyond either limit is pulled back, and the lists, button and drive box below must
    // follow the corrected divider, not the one asked for.
    void columnRuleKeepsBothColumnsWide()
    {
        QFETCH(int, dragTo);
        QFETCH(int, first);
        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The expected numbers are worked out from this header width, so it is checked first; a
        // different width would make the later failures misleading.
        QCOMPARE(window.HeaderSource->width(), 362);
        window.HeaderSource->resizeSection(0, dragTo);
        QCOMPARE(window.HeaderSource->sectionSize(0), first);
        // The two columns fill the header exactly: dragging to 10 gives 120 and 242.
        QCOMPARE(window.HeaderSource->sectionSize(1), 362 - first);
        QCOMPARE(window.DirListSource->width(), first - 1);
        // For a divider at 200 the folder list is 199 wide and the file list starts at 207.
        QCOMPARE(window.FileListSource->x(), first + 6 + 1);
        QCOMPARE(window.FileListSource->width(), 362 - first);
        // Refresh ends 4 pixels past the divider, the drive list 2 before it.
        QCOMPARE(window.BtnSrcRefresh->geometry().right(), first + 3);
        QCOMPARE(window.ComboSource->geometry().right(), window.BtnSrcRefresh->x() - 3);
        QCOMPARE(window.ComboSource->x(), 6);
    }

    // The parts of a version are compared as numbers, not as decimals: 4.7 has the minor part 7,
    // which is below 70. A bare 5 passes on its major part, and an unknown version counts as too
    // old.
    void flatToolBarNeedsVersion470_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("flat");
        QTest::newRow("4.70.3110.0") << "4.70.3110.0" << true;
        QTest::newRow("4.71") << "4.71" << true;
        QTest::newRow("4.00.950") << "4.00.950" << false;
        QTest::newRow("4.7") << "4.7" << false;
        QTest::newRow("5") << "5" << true;
        QTest::newRow("6.4.2") << "6.4.2" << true;
        QTest::newRow("unknown") << "" << false;
    }
    void flatToolBarNeedsVersion470()
    {
        QFETCH(QString, version);
        QFETCH(bool, flat);
        QCOMPARE(isFlatToolBarVersion(version), flat);
    }

    // The timer is looked up by its object name, so renaming it breaks this test. It must be idle
    // at start-up, with the first tick still marked as pending.
    void attentionTimerStartsOffWithItsFirstTickPending()
    {
        TFrmMain window;
        auto* timer = window.findChild<QTimer*>(QStringLiteral("TimerMain"));
        QVERIFY(timer);
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 500);
        QVERIFY(window.attention()->firstTickPending());
    }

    void aboutCommandShowsTheAboutBox()
    {
        TFrmMain window;
        window.show();
        QString product;
        // Opening the box blocks in its own event loop, so the check is queued beforehand and runs
        // once that loop is turning.
        QTimer::singleShot(0, [&product] {
            auto* about = qobject_cast<TFrmAbout*>(QApplication::activeModalWidget());
            // If a different window is in front, the text stays empty and the comparison at the
            // end fails.
            if (!about)
                return;
            product = about->LblProduct->text();
            // Ends the modal loop; without it trigger() would not return.
            about->accept();
        });
        window.MnuHelpAbout->trigger();
        QCOMPARE(product, QStringLiteral("Kardel"));
    }

    void f1OpensTheHelpContents()
    {
        TFrmMain window;
        window.show();
        // Shortcuts work only in the active window, so the key has to wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The key goes to a child control, to show that help opens from wherever the focus is in
        // the window.
        QTest::keyClick(window.FileListSource, Qt::Key_F1);
        QVERIFY(HelpFile::window());
        QVERIFY(HelpFile::window()->isVisible());
        QVERIFY(HelpFile::window()->contentsFile().startsWith(QStringLiteral(":/help/kardel/")));
        // The help window is reached through a static function and does not belong to this test's
        // window, so it is closed here to keep it from staying open for later tests.
        HelpFile::window()->close();
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc file is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainWindowStartup)
#include "test_main_window_startup.moc"
