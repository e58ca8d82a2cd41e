// The joiner's main window: first start, placement, drive lists at start-up,
// settings applied, layout and resize rules, hints, help and the tool bar.

#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "ui/HelpWindow.h"
#include "support/IsolatedSettings.h"
#include "JoinerWindowHelpers.h"
#include "ui/LedProgressBar.h"
#include "ui/RaisedLabel.h"
#include "ui/ScreenSize.h"
#include "ui/SystemInfo.h"
#include "joiner/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using tovrin::TFrmMain;

namespace {

// The screen size the placement tests assume. initTestCase injects it, so the expected centred
// positions and the saved "Desktop" values don't depend on the machine that runs the tests.
const QSize kScreen(1280, 1024);

} // namespace

// Each test that needs a window builds its own settings, drive table and then a TFrmMain, and
// checks the window through its public members or by object name. The settings and drives are
// declared before the window because the constructor already reads them, and because locals are
// destroyed in reverse order, so both outlive it. Where a test needs an earlier run, a first
// window lives in an inner block and is closed there. The _data slots supply the rows for the slot
// of the same name.
class TestJoinerWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test; both values stay in force for the whole class. A test that
    // injects another screen size must put kScreen back.
    void initTestCase()
    {
        // Text formatted through the default QLocale gets a decimal point and no group separators,
        // whatever the machine's regional settings.
        QLocale::setDefault(QLocale::c());
        ScreenSize::inject(kScreen);
    }

    // The constructor alone must write the first-run values: the window is neither shown nor
    // closed here, yet isFirstRun() turns from true to false across its construction.
    void firstStartWritesTheFirstRunValuesAndCentres()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('c', DriveFixed);
        // Created before the window so that a message raised during construction would be
        // recorded; the last check of this test expects none.
        MessageRecorder messages;
        QVERIFY(tovrin::isFirstRun());

        TFrmMain w;
        QVERIFY(!tovrin::isFirstRun());
        QCOMPARE(RegReadString(tovrin::keys::ProgramInfo, "Version", "?"), QString("2.00"));
        // The window's bounds when the values were written: its design
        // place and its smallest size.
        QCOMPARE(windowSetting("Top"), 134);
        // The saved place is the design place, 320 and 134, although the window itself ends up
        // centred. The values are therefore taken before the window is moved.
        QCOMPARE(windowSetting("Left"), 320);
        QCOMPARE(windowSetting("Height"), TFrmMain::MinHeight);
        QCOMPARE(windowSetting("Width"), TFrmMain::MinWidth);
        QCOMPARE(windowSetting("Source Header Split"), 175);
        QCOMPARE(windowSetting("Maximized"), 0);
        QCOMPARE(windowSetting("Desktop Height"), 0);
        QCOMPARE(windowSetting("Desktop Width"), 0);
        // The fallback of -1 differs from the expected 0, so a value that was never written fails
        // the check instead of passing as 0.
        for (const char* name : {"Source Media", "Minimize While Joining"})
            QCOMPARE(RegReadInteger(tovrin::keys::GeneralOptions, name, -1), 0);
        // The fallback "?" does the same for text: a missing value reads as "?", and only one
        // written as empty passes.
        for (const char* name : {"Source Floppy", "Source Folder", "Destination Folder"})
            QVERIFY(RegReadString(tovrin::keys::GeneralOptions, name, "?").isEmpty());
        for (const char* name : {"Next Diskette Notify By", "Next Diskette Play Sound",
                                 "Join Finished Notify By", "Join Finished Play Sound"})
            QCOMPARE(RegReadInteger(tovrin::keys::NotificationOptions, name, -1), 0);
        for (const char* name : {"Next Diskette Sound", "Join Finished Sound"})
            QVERIFY(RegReadString(tovrin::keys::NotificationOptions, name, "?").isEmpty());

        // Desktop 0 x 0 never matches: centred at the design size.
        QCOMPARE(w.size(), QSize(TFrmMain::MinWidth, TFrmMain::MinHeight));
        // For a window of 606 x 403 on 1280 x 1024 this gives x = 674 / 2 = 337 and y = 621 / 2 =
        // 310, the half pixel being dropped by integer division.
        QCOMPARE(w.geometry().topLeft(), QPoint((kScreen.width() - TFrmMain::MinWidth) / 2,
                                                (kScreen.height() - TFrmMain::MinHeight) / 2));
        QCOMPARE(w.minimumSize(), QSize(606, 403));
        QCOMPARE(w.windowTitle(), QString("Tovrin"));
        QCOMPARE(w.objectName(), QString("FrmMain"));

        // The floppy page, nothing selected, idle.
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
        QCOMPARE(w.LblSegType->text(), QString("Diskettes:"));
        QCOMPARE(w.LblFSizeData->text(), QString("No File Selected"));
        QCOMPARE(w.LblSegData->text(), QString("None"));
        QVERIFY(w.TxtFileName->text().isEmpty());
        QVERIFY(!w.SBJoin->isEnabled());
        QVERIFY(!w.MnuFileJoin->isEnabled());
        QCOMPARE(w.TotalSize, qint64(0));
        QCOMPARE(w.StatText->text(), QString("Ready"));
        QCOMPARE(w.StatusText, QString("Ready"));
        QVERIFY(!w.Busy);
        QVERIFY(!w.Loading);
        // Drive a: is selected, but its file list stays empty and disabled: start-up does not list
        // the diskette's files by itself.
        QCOMPARE(w.ComboSrcFD->drive(), QChar('a'));
        QCOMPARE(w.FileListSrcFD->count(), 0);
        QVERIFY(!w.FileListSrcFD->isEnabled());
        QVERIFY(messages.texts.isEmpty());
    }

    // The tool bar counts as flat from version 4.70 on. The major number decides first, so 6.4.2
    // is flat although its minor number 4 is below 70; with major 4 the minor must reach 70. Parts
    // after the second change nothing, and a lone "4" or an empty text is not flat.
    void comctlFlat_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("flat");
        QTest::newRow("4.70") << "4.70" << true;
        QTest::newRow("4.69") << "4.69" << false;
        QTest::newRow("4.72.3110.1") << "4.72.3110.1" << true;
        QTest::newRow("4 alone") << "4" << false;
        QTest::newRow("5.0") << "5.0" << true;
        QTest::newRow("Qt 6.4.2") << "6.4.2" << true;
        QTest::newRow("3.99") << "3.99" << false;
        QTest::newRow("no version") << "" << false;
    }
    // Runs once for each row above. The rule is a static function, so no window, settings or
    // drives are needed.
    void comctlFlat()
    {
        QFETCH(QString, version);
        QFETCH(bool, flat);
        QCOMPARE(TFrmMain::ComctlFlatFor(version), flat);
    }

    // The flat look is not applied by the constructor. It appears once the window has been
    // activated, and only if ComctlFlat is set.
    void toolBarTurnsFlatOnActivation()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        // The expected value is worked out from the widget library actually in use, so the test
        // holds for a flat and for a non-flat version alike.
        QCOMPARE(w.ComctlFlat,
                 TFrmMain::ComctlFlatFor(GetFileVersionText(TFrmMain::widgetLibraryFile())));
        QVERIFY(!w.toolBarFlat());
        QVERIFY(!w.SBJoin->autoRaise());
        w.show();
        // Waits for activation, not just exposure, because activation is what switches the look.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.toolBarFlat(), w.ComctlFlat);
        QCOMPARE(w.SBJoin->autoRaise(), w.ComctlFlat);
    }

    // Two windows stand for two runs of the program: the first saves its bounds on closing, the
    // second must come up with the same ones.
    void placementIsKeptAcrossRuns()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        {
            TFrmMain w;
            w.setGeometry(100, 80, 700, 500);
            // 200 lies within the limits that headerRule checks, so it is kept and saved as it is.
            w.HeaderSource->resizeSection(0, 200);
            // Closing is what saves the placement. Qt sends a close event to a hidden widget too,
            // so the window need not be shown first.
            w.close();
        }
        QCOMPARE(windowSetting("Top"), 80);
        QCOMPARE(windowSetting("Left"), 100);
        QCOMPARE(windowSetting("Height"), 500);
        QCOMPARE(windowSetting("Width"), 700);
        QCOMPARE(windowSetting("Source Header Split"), 200);
        QCOMPARE(windowSetting("Maximized"), 0);
        // The screen size is saved along with the bounds. The next start restores the bounds only
        // if it finds the same size, which is the case for the window built below.
        QCOMPARE(windowSetting("Desktop Height"), kScreen.height());
        QCOMPARE(windowSetting("Desktop Width"), kScreen.width());

        TFrmMain again;
        QCOMPARE(again.geometry(), QRect(100, 80, 700, 500));
        QCOMPARE(again.HeaderSource->sectionSize(0), 200);
        // The lists stand under their columns.
        QCOMPARE(again.DirListSrcHD->width(), 199);
        // The folder list is one pixel narrower than its column and the file list starts one pixel
        // after the split, which leaves a gap between the two.
        QCOMPARE(again.FileListSrcHD->x(), 200 + again.HeaderSource->x() + 1);
        QCOMPARE(again.FileListSrcHD->width(), again.HeaderSource->width() - 200);
    }

    // Bounds saved on one screen are dropped when the program starts on another, but the maximized
    // state is still honoured.
    void anotherScreenSizeCentresAtDesignSize()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        {
            TFrmMain w;
            w.setGeometry(100, 80, 700, 500);
            w.close();
        }
        // Written after the close, since closing the unmaximized window would have stored 0 over
        // it.
        RegWriteInteger(tovrin::keys::WindowSettings, "Maximized", 1);
        ScreenSize::inject(QSize(1024, 768));
        TFrmMain w;
        // Put back right after construction, because the window is already placed by then and a
        // failing QCOMPARE returns from the test at once. Later tests would otherwise run with the
        // smaller screen.
        ScreenSize::inject(kScreen);
        // normalGeometry() is used because the window is maximized, so geometry() may already
        // describe the maximized bounds. Centred on 1024 x 768, a window of 606 x 403 stands at x
        // = 418 / 2 = 209 and y = 365 / 2 = 182.
        QCOMPARE(w.normalGeometry().size(), QSize(TFrmMain::MinWidth, TFrmMain::MinHeight));
        QCOMPARE(w.normalGeometry().topLeft(),
                 QPoint((1024 - TFrmMain::MinWidth) / 2, (768 - TFrmMain::MinHeight) / 2));
        // A saved "Maximized" of 1 still maximizes it.
        QVERIFY(w.windowState() & Qt::WindowMaximized);
    }

    // A window closed while maximized must save the bounds it would return to, not those of the
    // full screen. Otherwise un-maximizing it in the next run would leave it at screen size.
    void closingMaximizedKeepsTheNormalBounds()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        {
            TFrmMain w;
            w.setGeometry(50, 60, 650, 450);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.showMaximized();
            // The state flag and the new size can arrive at different moments, so both are waited
            // for. Closing before the window has really grown past 650 would let the width check
            // below pass without proving anything.
            QTRY_VERIFY(w.isMaximized());
            QTRY_VERIFY(w.width() > 650);
            w.close();
        }
        // From here on the saved values are the ones given to setGeometry before maximizing. The
        // split is limited to 650 - 598 + 350 - 100 = 302.
        QCOMPARE(windowSetting("Maximized"), 1);
        QCOMPARE(windowSetting("Width"), 650);
        QCOMPARE(windowSetting("Height"), 450);
        QCOMPARE(windowSetting("Left"), 50);
        QCOMPARE(windowSetting("Top"), 60);
        // The split as it stands at the normal width: the "File" column
        // keeps its 100 pixels there.
        QVERIFY(windowSetting("Source Header Split") <= 650 - 598 + 350 - 100);

        TFrmMain again;
        QVERIFY(again.windowState() & Qt::WindowMaximized);
        QCOMPARE(again.normalGeometry(), QRect(50, 60, 650, 450));
    }

    // Asking for less than the minimum gives exactly the minimum, in both directions at once, even
    // before the window is shown.
    void minimumSize()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        w.resize(300, 200);
        QCOMPARE(w.size(), QSize(606, 403));
    }

    // Makes the window 100 pixels wider and 50 higher and checks how each control shares in that.
    // Odd-looking overlaps between the lists are intended: PnlDestFrame, for instance, grows in
    // height but keeps its width.
    void resizeRules()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Rectangles are relative to the parent widget, so a control whose parent moves or grows
        // keeps its rectangle unless it is itself moved or resized.
        const auto geometryOf = [&](const char* name) {
            return w.findChild<QWidget*>(name)->geometry();
        };
        // Controls that take up the extra height. DirListSrcHD appears here but not among the
        // wider ones, as the folder column keeps its width.
        const QStringList taller{"PnlSourceFrame", "PgeSource",    "FileListSrcFD", "DirListSrcHD",
                                 "FileListSrcHD",  "PnlDestFrame", "DirListDestHD"};
        // Controls below the lists: they move down by the full 50 pixels.
        const QStringList lower{"LblFloppyInfo1", "LblFloppyInfo2", "LblFloppyInfo3",
                                "LblFloppyInfo4", "LblFileName",    "TxtFileName",
                                "LblFileSize",    "LblFSizeData",   "LblSegType",
                                "LblSegData",     "PnlFreeHDSpace"};
        // Controls that take up the extra width on the source side.
        const QStringList wider{"PnlSourceFrame", "PgeSource",   "HeaderSource", "ComboSrcFD",
                                "FileListSrcFD",  "TxtFileName", "ComboSrcHD"};
        const QStringList kept{"PnlDestFrame",   "ComboDestHD",   "DirListDestHD",
                               "PnlFreeHDSpace", "LblSelectDest", "LblSelectSource",
                               "ComboSrcFD"};
        // Snapshot taken before the resize, keyed by object name. A name that stands in several
        // lists is simply stored again with the same rectangle, since nothing is resized in
        // between.
        QMap<QString, QRect> before;
        for (const QStringList& names : {taller, lower, wider, kept})
            for (const QString& name : names)
                before[name] = geometryOf(qPrintable(name));
        const QRect scan = w.BtnFloppyScan->geometry();
        const int fileColumn = w.HeaderSource->sectionSize(1);
        const int statusWidth = w.StatText->width();

        w.resize(w.width() + 100, w.height() + 50);
        // The rules are checked only after the window's own record of its last size has caught up
        // with the new size. Until then the controls may still stand at their old places.
        QTRY_COMPARE(w.LastWidth, w.width());
        QCOMPARE(w.LastHeight, w.height());
        for (const QString& name : taller)
            QCOMPARE(geometryOf(qPrintable(name)).height(), before[name].height() + 50);
        for (const QString& name : lower)
            QCOMPARE(geometryOf(qPrintable(name)).y(), before[name].y() + 50);
        for (const QString& name : wider) {
            if (name != "DirListSrcHD")
                QCOMPARE(geometryOf(qPrintable(name)).width(), before[name].width() + 100);
        }
        QCOMPARE(geometryOf("PnlDestFrame").width(), before["PnlDestFrame"].width());
        QCOMPARE(geometryOf("ComboDestHD"), before["ComboDestHD"]);
        QCOMPARE(geometryOf("PnlFreeHDSpace").x(), before["PnlFreeHDSpace"].x());
        QCOMPARE(geometryOf("LblSelectSource"), before["LblSelectSource"]);
        // The button beside the drive list moves right by the full 100 pixels and keeps its size.
        QCOMPARE(w.BtnFloppyScan->geometry(), scan.translated(100, 0));
        // The whole extra width goes to the "File" column; the "Drive/Folder" column does not
        // share in it.
        QCOMPARE(w.HeaderSource->sectionSize(1), fileColumn + 100);
        QCOMPARE(w.StatText->width(), statusWidth + 100);
    }

    // The first column must be at least 120 pixels wide and must leave at least 100 for the
    // second. With a header of 350 the split can thus lie between 120 and 250: dragging to 340
    // gives 250, dragging to 60 gives 120, and 250 itself is still allowed.
    void headerRule_data()
    {
        QTest::addColumn<int>("dragTo");
        QTest::addColumn<int>("split");
        QTest::newRow("inside") << 200 << 200;
        QTest::newRow("too far right") << 340 << 350 - 100;
        QTest::newRow("exactly width - 100") << 250 << 250;
        QTest::newRow("narrower than 120") << 60 << 120;
    }
    void headerRule()
    {
        QFETCH(int, dragTo);
        QFETCH(int, split);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        // At the design width, as the rule is stated.
        w.HeaderSource->resize(350, w.HeaderSource->height());
        // The limit has to be applied in response to the section being resized, and both lists
        // must follow at once: nothing is waited for before the checks. For a split of 200 the
        // folder list becomes 199 wide and the file list 150.
        w.HeaderSource->resizeSection(0, dragTo); // as a drag by the user
        QCOMPARE(w.HeaderSource->sectionSize(0), split);
        QCOMPARE(w.HeaderSource->sectionSize(1), 350 - split);
        QCOMPARE(w.DirListSrcHD->width(), split - 1);
        QCOMPARE(w.FileListSrcHD->x(), split + w.HeaderSource->x() + 1);
        QCOMPARE(w.FileListSrcHD->width(), 350 - split);
    }

    // The lower limit of 120 holds for a split read from the settings as well as for a dragged
    // one.
    void restoredSplitKeepsItsMinimum()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        {
            // This run leaves a full set of saved values behind. The 40 is written after it,
            // because a first start would store its own split of 175 and the close would store the
            // current one.
            TFrmMain w;
            w.close();
        }
        RegWriteInteger(tovrin::keys::WindowSettings, "Source Header Split", 40);
        TFrmMain w;
        QCOMPARE(w.HeaderSource->sectionSize(0), 120);
    }

    // Pins the object names, captions and fixed measures. The names matter beyond this test:
    // resizeRules and hints find their controls by them, so renaming one breaks those tests too.
    void controlsAndCaptions()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        const QStringList names{
            "ToolBarMain",    "SBJoin",          "SBOptions",      "SBHelp",
            "SBExit",         "MainMenu1",       "MnuFile",        "MnuHelp",
            "PnlSourceBack",  "LblSelectSource", "PnlSourceFrame", "PgeSource",
            "TabFD",          "TabHD",           "ComboSrcFD",     "BtnFloppyScan",
            "FileListSrcFD",  "LblFloppyInfo1",  "LblFloppyInfo2", "LblFloppyInfo3",
            "LblFloppyInfo4", "HeaderSource",    "ComboSrcHD",     "DirListSrcHD",
            "FileListSrcHD",  "LblFileName",     "TxtFileName",    "LblFileSize",
            "LblFSizeData",   "LblSegType",      "LblSegData",     "PnlDestBack",
            "LblSelectDest",  "PnlDestFrame",    "ComboDestHD",    "DirListDestHD",
            "PnlFreeHDSpace", "LblHDFree",       "LblHDFreeData",  "StatusBar",
            "StatText",       "StatProgress"};
        // The name is passed as the failure message, so the report says which control was not
        // found.
        for (const QString& name : names)
            QVERIFY2(w.findChild<QWidget*>(name), qPrintable(name));
        for (const char* name : {"MnuFileJoin", "MnuFileOptions", "MnuFileSep2", "MnuFileExit",
                                 "MnuHelpTopics", "MnuHelpSep1", "MnuHelpAbout"})
            QVERIFY2(w.findChild<QAction*>(name), name);
        QVERIFY(w.findChild<QTimer*>("TimerMain"));
        // The timer exists from the start but must not run while the window is idle.
        QVERIFY(!w.TimerMain->isActive());
        QCOMPARE(w.TimerMain->interval(), 500);

        QCOMPARE(w.LblSelectSource->displayText(), QString("Select Source Split File:"));
        QCOMPARE(w.LblSelectDest->displayText(), QString("Select Destination Folder:"));
        QCOMPARE(w.LblFloppyInfo1->displayText(),
                 QString("To view & select diskette split files:"));
        QCOMPARE(w.LblFloppyInfo2->text(),
                 QString("- Insert the LAST diskette of the set into your floppy drive"));
        QCOMPARE(w.LblFloppyInfo3->text(), QString("- Select your floppy drive from the list"));
        QCOMPARE(w.LblFloppyInfo4->text(), QString("- Click SCAN to scan the diskette"));
        QCOMPARE(w.PgeSource->tabText(0), QString("Floppy Drive"));
        QCOMPARE(w.PgeSource->tabText(1), QString("Hard Drive"));
        QCOMPARE(w.BtnFloppyScan->text(), QString("Scan"));
        QCOMPARE(w.LblFileName->text(), QString("Original Name:"));
        QCOMPARE(w.LblFileSize->text(), QString("File Size:"));
        QCOMPARE(w.LblHDFree->text(), QString("Free Space:"));
        QVERIFY(w.TxtFileName->isReadOnly());
        // The column titles are read through the model, as a QHeaderView keeps no texts of its
        // own.
        QCOMPARE(w.HeaderSource->model()->headerData(0, Qt::Horizontal).toString(),
                 QString("Drive/Folder"));
        QCOMPARE(w.HeaderSource->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("File"));
        QVERIFY(!w.HeaderSource->sectionsClickable());
        QCOMPARE(w.FileListSrcFD->mask(), QString("*.KDL"));
        QCOMPARE(w.FileListSrcHD->mask(), QString("*.KDL"));
        QVERIFY(!w.FileListSrcHD->showIcons());
        QCOMPARE(w.FileListSrcHD->itemHeight(), 18);
        QCOMPARE(w.DirListSrcHD->itemHeight(), 17);
        QCOMPARE(w.DirListDestHD->itemHeight(), 17);
        QCOMPARE(w.StatProgress->width(), 184);
        QCOMPARE(w.StatProgress->litParts(), 0);
        QCOMPARE(w.MnuFile->title(), QString("&File"));
        QCOMPARE(w.MnuHelp->title(), QString("&Help"));
        // Comparing the whole list fixes the order of the entries and the place of the separator,
        // not just their presence.
        QCOMPARE(w.MnuFile->actions(),
                 (QList<QAction*>{w.MnuFileJoin, w.MnuFileOptions, w.MnuFileSep2, w.MnuFileExit}));
        QCOMPARE(w.MnuHelp->actions(),
                 (QList<QAction*>{w.MnuHelpTopics, w.MnuHelpSep1, w.MnuHelpAbout}));
        QCOMPARE(w.MnuFileOptions->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(w.MnuHelpAbout->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    }

    // The buttons have a short text for the tool tip and a longer one for the status line. For the
    // menu entries listed here with a tool tip, both texts are the same.
    void hints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("statusTip");
        QTest::newRow("SBJoin") << "SBJoin"
                                << "Join"
                                << "Join selected file";
        QTest::newRow("SBOptions") << "SBOptions"
                                   << "Options"
                                   << "Set Tovrin options";
        QTest::newRow("SBHelp") << "SBHelp"
                                << "Help"
                                << "Display on-line help";
        QTest::newRow("SBExit") << "SBExit"
                                << "Exit"
                                << "Exit Tovrin";
        QTest::newRow("MnuFileJoin") << "MnuFileJoin"
                                     << "Join selected file"
                                     << "Join selected file";
        // The empty tool tip means that it is not compared. A QAction without a tool tip of its
        // own returns one made from its menu text, so an empty text could not be expected.
        QTest::newRow("MnuFileOptions") << "MnuFileOptions"
                                        << ""
                                        << "Set Tovrin options";
        QTest::newRow("MnuFileExit") << "MnuFileExit"
                                     << "Exit Tovrin"
                                     << "Exit Tovrin";
        QTest::newRow("MnuHelpTopics") << "MnuHelpTopics"
                                       << "Display on-line help"
                                       << "Display on-line help";
        QTest::newRow("MnuHelpAbout") << "MnuHelpAbout"
                                      << "About Tovrin"
                                      << "About Tovrin";
    }
    void hints()
    {
        QFETCH(QString, name);
        QFETCH(QString, toolTip);
        QFETCH(QString, statusTip);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        // The rows mix buttons and menu entries; a name that belongs to no QToolButton is looked
        // up as an action instead.
        if (auto* button = w.findChild<QToolButton*>(name)) {
            QCOMPARE(button->toolTip(), toolTip);
            QCOMPARE(button->statusTip(), statusTip);
            // The pointer over the button: its long part on the status line;
            // leaving it: the resting text again.
            QStatusTipEvent over(button->statusTip());
            // Sent to the button, not to the window. QApplication hands a status tip event on from
            // parent to parent, so this also proves that it gets through to the code that sets
            // StatText.
            QCoreApplication::sendEvent(button, &over);
            QCOMPARE(w.StatText->text(), statusTip);
            // An empty tip is what Qt sends when the pointer leaves, and it must bring back
            // "Ready" instead of blanking the line.
            QStatusTipEvent away{QString()};
            QCoreApplication::sendEvent(button, &away);
            QCOMPARE(w.StatText->text(), QString("Ready"));
        } else {
            auto* action = w.findChild<QAction*>(name);
            QVERIFY(action);
            if (!toolTip.isEmpty())
                QCOMPARE(action->toolTip(), toolTip);
            QCOMPARE(action->statusTip(), statusTip);
        }
    }

    // The floppy list takes the removable drives, a: and d:. The hard drive lists leave out a: and
    // the CD-ROM drive e:, but do take d:, so that drive is offered on both sides. A fixed or RAM
    // drive shows its label in brackets, a network drive its path without them.
    void startUpDriveLists()
    {
        // The only removable drives are a: and a Zip drive d:.
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('c', DriveFixed, "system");
        drives.add('d', DriveRemovable);
        drives.add('e', DriveCdRom, "cd");
        drives.add('f', DriveRemote, "server:/share");
        drives.add('g', DriveRamDisk, "ram");
        TFrmMain w;
        QCOMPARE(entries(w.ComboSrcFD), (QStringList{"a:", "d:"}));
        QCOMPARE(entries(w.ComboSrcHD),
                 (QStringList{"c: [system]", "d:", "f: server:/share", "g: [ram]"}));
        QCOMPARE(entries(w.ComboDestHD), entries(w.ComboSrcHD));
        QVERIFY(w.ComboSrcFD->isEnabled());
        QVERIFY(w.BtnFloppyScan->isEnabled());
    }

    // Without a removable drive the list holds one explanatory entry, which is also the current
    // text. The list and the Scan button are disabled so that this entry can't be used as a drive.
    void noFloppyDrive()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        QCOMPARE(entries(w.ComboSrcFD), QStringList{"No floppy drives detected"});
        QCOMPARE(w.ComboSrcFD->currentText(), QString("No floppy drives detected"));
        QVERIFY(!w.ComboSrcFD->isEnabled());
        QVERIFY(!w.BtnFloppyScan->isEnabled());
        // The page can still be chosen.
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
    }

    void settingsAppliedAtStartUp()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        // add() returns the path that stands for the drive's root, so folders can be made under it
        // and saved settings can point to them.
        const QString c = drives.add('c', DriveFixed);
        const QString d = drives.add('d', DriveRemovable);
        const QString e = drives.add('e', DriveFixed);
        // The folders must exist before the window is built, as saved folders that are missing are
        // replaced by the first drive.
        QDir().mkpath(c + "/sets/old");
        QDir().mkpath(e + "/joined");
        // Fixes the free space at 1,048,576 bytes, which gives "1024.00 KB" whatever the disk
        // under the temporary folders holds.
        Drives::injectFreeBytes([](const Drive&) { return qint64(1048576); });
        setGeneral("Source Media", 1);
        // Written in capitals on purpose: the saved drive must be matched to d: without regard to
        // case.
        setGeneral("Source Floppy", "D:");
        setGeneral("Source Folder", c + "/sets/old");
        setGeneral("Destination Folder", e + "/joined");

        TFrmMain w;
        // The label was filled during construction, so the injected function can go at once.
        // Removing it before the first check keeps it from leaking into later tests if a check
        // fails.
        Drives::injectFreeBytes({});
        QCOMPARE(w.PgeSource->currentWidget(), w.TabHD);
        QCOMPARE(w.LblSegType->text(), QString("Pieces:"));
        QCOMPARE(w.ComboSrcFD->drive(), QChar('d'));
        // The "Last..." members must agree with the lists after start-up.
        QCOMPARE(w.LastFloppyDrive, QChar('d'));
        QCOMPARE(w.ComboSrcHD->drive(), QChar('c'));
        QCOMPARE(w.LastSourceDrive, QChar('c'));
        QCOMPARE(w.DirListSrcHD->directory(), c + "/sets/old");
        QCOMPARE(w.LastSourceFolder, c + "/sets/old");
        QCOMPARE(w.ComboDestHD->drive(), QChar('e'));
        QCOMPARE(w.LastDestDrive, QChar('e'));
        QCOMPARE(w.DirListDestHD->directory(), e + "/joined");
        QCOMPARE(w.LblHDFreeData->text(), QString("1024.00 KB"));
        QCOMPARE(w.FileListSrcFD->count(), 0);
        QVERIFY(!w.FileListSrcFD->isEnabled());
        QVERIFY(!w.SBJoin->isEnabled());
    }

    // A saved folder that no longer exists leads to the root of the first drive, even when the
    // drive in its path is still there. The saved floppy drive b: is not in the table and must do
    // no harm either.
    void missingFoldersFallBackToTheFirstDrive()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        const QString c = drives.add('c', DriveFixed);
        drives.add('d', DriveFixed);
        setGeneral("Source Folder", c + "/gone");
        setGeneral("Destination Folder", c + "/gone too");
        setGeneral("Source Floppy", "b:");
        TFrmMain w;
        QCOMPARE(w.ComboSrcHD->drive(), QChar('c'));
        QCOMPARE(w.DirListSrcHD->directory(), c);
        QCOMPARE(w.ComboDestHD->drive(), QChar('c'));
        QCOMPARE(w.DirListDestHD->directory(), c);
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
    }

    // The first drive is in the table but can't be read. Start-up moves on to d: on both sides
    // without a message, since a usable drive was found.
    void anUnreadableFirstDriveIsPassedOverAtStartUp()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.addMissing('c', DriveFixed);
        const QString d = drives.add('d', DriveFixed);
        MessageRecorder messages;
        TFrmMain w;
        QCOMPARE(w.ComboSrcHD->drive(), QChar('d'));
        QCOMPARE(w.DirListSrcHD->directory(), d);
        QCOMPARE(w.ComboDestHD->drive(), QChar('d'));
        QCOMPARE(w.DirListDestHD->directory(), d);
        QVERIFY(messages.texts.isEmpty());
    }

    // With no drive left to fall back on, the user gets one message, not one for each side. The
    // destination then has no drive, and its free space reads "Unknown".
    void noReadableDriveAtAll()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.addMissing('c', DriveFixed);
        MessageRecorder messages;
        TFrmMain w; // start-up goes on to its end
        QCOMPARE(messages.texts, QStringList{"c:\\ is not accessible.\n"});
        QVERIFY(w.ComboDestHD->drive().isNull());
        QCOMPARE(w.LblHDFreeData->text(), QString("Unknown"));
    }

    // Exactly 1 MB is still shown in KB, while 1,049,600 bytes already give 1.00 MB. One byte
    // below 2 GB rounds up to "2048.00 MB"; from 2,147,483,648 on there is only "> 2 GB". A
    // negative count means that the space could not be read, which is kept apart from a real 0.
    void freeSpaceText_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("text");
        QTest::newRow("1,048,576") << qint64(1048576) << "1024.00 KB";
        QTest::newRow("1,049,600") << qint64(1049600) << "1.00 MB";
        QTest::newRow("1,536") << qint64(1536) << "1.50 KB";
        QTest::newRow("0") << qint64(0) << "0.00 KB";
        QTest::newRow("2 GB less one") << qint64(2147483647) << "2048.00 MB";
        QTest::newRow("2 GB") << qint64(2147483648) << "> 2 GB";
        QTest::newRow("3,000,000,000") << qint64(3000000000) << "> 2 GB";
        QTest::newRow("cannot be read") << qint64(-1) << "Unknown";
    }
    void freeSpaceText()
    {
        QFETCH(qint64, free);
        QFETCH(QString, text);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        drives.add('d', DriveFixed);
        TFrmMain w;
        // Only d: reports the row's value. Any other drive gives 5 bytes, so a label made from the
        // wrong drive would read "0.00 KB" and fail, for example, the 1,536 row.
        Drives::injectFreeBytes(
            [free](const Drive& d) { return d.letter == QLatin1Char('d') ? free : qint64(5); });
        // The window starts on c:, so this is a real change of drive. The label must be refreshed
        // within the call, because the injected function is removed on the next line.
        w.ComboDestHD->setDrive('d');
        Drives::injectFreeBytes({});
        QCOMPARE(w.LblHDFreeData->text(), text);
    }

    // The key goes to a list inside the window, not to the window itself, so F1 has to work from a
    // child control.
    void f1OpensTheHelpContents()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(!w.helpFile().isEmpty());
        QTest::keyClick(w.FileListSrcHD, Qt::Key_F1);
        // The help window is looked up as a child of the main window, so it must be created with
        // that window as its parent or ancestor.
        auto* help = w.findChild<HelpWindow*>();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->contentsFile(), w.helpFile());
        // Comparing the two names alone would pass for a path that leads nowhere, so the help file
        // must also exist on disk.
        QVERIFY(QFile::exists(w.helpFile()));
    }

    void exitClosesAndSaves()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Set to 0 beforehand so that finding the screen width afterwards proves that the Exit
        // button went through the saving close and did not just hide the window.
        RegWriteInteger(tovrin::keys::WindowSettings, "Desktop Width", 0);
        w.SBExit->click();
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(windowSetting("Desktop Width"), kScreen.width());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header; without
// it the class's meta-object code would be missing at link time.
QTEST_MAIN(TestJoinerWindow)
#include "test_joiner_window.moc"
