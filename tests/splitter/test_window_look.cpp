// How the splitter's main window and options dialog look at their design
// size: every caption fits its control and every control lies inside its
// parent, with a file planned; texts and pictures stand out from their
// background under the light and dark palettes, and every control has a
// name a screen reader can give. CTest runs it at 100 %, 150 % and 200 %
// scaling. With PELLAM_SCREENSHOT_DIR set, pictures of both are saved there
// for a person to look at.

#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "support/IsolatedSettings.h"
#include "support/ui/LookProblems.h"
#include "support/ui/Palettes.h"
#include "support/ui/Readability.h"
#include "ui/ScreenSize.h"
#include "splitter/engine/SplitterSettings.h"
#include "splitter/ui/TDlgOptions.h"
#include "splitter/ui/TFrmMain.h"
#include "support/ui/TabWalk.h"
#include "support/TempDriveTable.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace kardel;
using namespace pellam::test;

namespace {

// Captions that do not fit, texts and pictures hard to read, and controls a
// screen reader cannot name.
QStringList problemsOf(QWidget* form)
{
    return pellam::test::lookProblems(form) + pellam::test::contrastProblems(form) +
           pellam::test::unnamedControls(form);
}

QString fileTag(const QString& palette)
{
    return QString(palette).replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowFitsItsCaptions_data()
    {
        QTest::addColumn<bool>("hardDrivePage");
        QTest::addColumn<QString>("palette");
        for (const QString& palette : paletteNames()) {
            QTest::addRow("floppy diskette page, %s", qPrintable(palette)) << false << palette;
            QTest::addRow("hard drive page, %s", qPrintable(palette)) << true << palette;
        }
    }
    void mainWindowFitsItsCaptions()
    {
        QFETCH(bool, hardDrivePage);
        QFETCH(QString, palette);
        usePalette(palette);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add(QLatin1Char('a'), DriveRemovable);
        const QString c = drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        drives.add(QLatin1Char('e'), DriveFixed, QStringLiteral("data"));
        TempDriveTable::makeFolder(c + "/Documents/Letters");
        TempDriveTable::makeFolder(c + "/Projects");
        QVERIFY(testfiles::write(c + "/Documents/Annual Report 1998.zip",
                                 testfiles::pattern(3 * 1048576 + 4000)));
        QVERIFY(testfiles::write(c + "/Documents/budget.xls", testfiles::pattern(5000)));
        QVERIFY(testfiles::write(c + "/Documents/setup.exe", testfiles::pattern(90000)));
        ScreenSize::inject(QSize(1280, 800));

        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectSourceFile(c + "/Documents/Annual Report 1998.zip");
        QCOMPARE(window.TxtFileName->text(), QStringLiteral("Annual Report 1998.zip"));
        if (hardDrivePage) {
            window.PageDest->setCurrentWidget(window.TabDestHD);
            QVERIFY(window.DirListDest->setDirectory(c + "/Projects"));
        }
        QCoreApplication::processEvents();
        saveScreenshot(&window, (hardDrivePage ? QStringLiteral("kardel-hard-drive-%1.png")
                                               : QStringLiteral("kardel-diskettes-%1.png"))
                                    .arg(fileTag(palette)));
        ScreenSize::inject(std::nullopt);
        const QStringList problems = problemsOf(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void optionsDialogFitsItsCaptions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("palette");
        const char* pages[] = {"General", "Source File", "Floppy Diskette Split",
                               "Hard Drive Split"};
        for (const QString& palette : paletteNames()) {
            for (int page = 0; page < 4; ++page)
                QTest::addRow("%s, %s", pages[page], qPrintable(palette)) << page << palette;
        }
    }
    void optionsDialogFitsItsCaptions()
    {
        QFETCH(int, page);
        QFETCH(QString, palette);
        usePalette(palette);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add(QLatin1Char('a'), DriveRemovable);
        drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        WriteDefaultSettings(WindowPlacement{});
        TDlgOptions dlg;
        dlg.PgeOptions->setCurrentIndex(page);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        saveScreenshot(&dlg,
                       QStringLiteral("kardel-options-%1-%2.png").arg(page).arg(fileTag(palette)));
        const QStringList problems = problemsOf(&dlg);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // Tab reaches every button of the tool bar; the control focused first
    // when the window opens stays the one it was.
    void toolBarIsReachableByTab()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add(QLatin1Char('a'), DriveRemovable);
        drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        TFrmMain window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QWidget*> reached = tabWalk(&window);
        QVERIFY(!reached.isEmpty());
        QVERIFY2(!qobject_cast<QToolButton*>(reached.first()),
                 qPrintable(reached.first()->objectName()));
        const QList<QToolButton*> buttons = window.ToolBarMain->findChildren<QToolButton*>(
            QRegularExpression(QStringLiteral("^ToolBtn")));
        QCOMPARE(buttons.size(), 6);
        for (QToolButton* button : buttons) {
            if (button->isEnabled())
                QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
        }
    }
};

QTEST_MAIN(TestWindowLook)
#include "test_window_look.moc"
