// How the joiner's main window and options dialog look: every caption and
// entry fits its control and every control lies inside its parent, with a
// set selected; texts and pictures stand out from their background under
// the light and dark palettes, and every control has a name a screen
// reader can give; CTest runs it at 100 %, 150 % and 200 % scaling. With
// PELLAM_SCREENSHOT_DIR set, pictures are saved there for a person to look at.

#include "support/IsolatedSettings.h"
#include "JoinerWindowHelpers.h"
#include "support/ui/LookProblems.h"
#include "support/ui/Palettes.h"
#include "support/ui/Readability.h"
#include "ui/ScreenSize.h"
#include "joiner/ui/TDlgOptions.h"
#include "joiner/ui/TFrmMain.h"
#include "support/ui/TabWalk.h"
#include "support/TempDriveTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace pellam::test;
using namespace tovrin;

namespace {

// Captions that do not fit, texts and pictures hard to read, and controls a
// screen reader cannot name.
QStringList problemsOf(QWidget* form)
{
    return lookProblems(form) + contrastProblems(form) + unnamedControls(form);
}

QString fileTag(const QString& palette)
{
    return QString(palette).replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

class TestJoinerLook : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        m_drives->add(QLatin1Char('d'), DriveFixed, QStringLiteral("data"));
        ScreenSize::inject(QSize(1280, 800));
    }
    void cleanup()
    {
        ScreenSize::inject(std::nullopt);
        m_drives.reset();
        m_settings.reset();
    }

    void mainWindowFitsItsCaptions_data()
    {
        QTest::addColumn<bool>("hardDrivePage");
        QTest::addColumn<QString>("palette");
        for (const QString& palette : paletteNames()) {
            QTest::addRow("floppy drive page, %s", qPrintable(palette)) << false << palette;
            QTest::addRow("hard drive page, %s", qPrintable(palette)) << true << palette;
        }
    }
    void mainWindowFitsItsCaptions()
    {
        QFETCH(bool, hardDrivePage);
        QFETCH(QString, palette);
        usePalette(palette);
        MessageRecorder messages;
        const QString info = splitIntoFolder(m_c + "/Sets", "Annual Report 1998.doc",
                                             testfiles::pattern(3 * 1048576 + 4000, 3), 1024);
        QDir().mkpath(m_c + "/Joined");
        setGeneral("Destination Folder", m_c + "/Joined");
        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (hardDrivePage)
            window.SelectSourceFile(info);
        QCoreApplication::processEvents();
        saveScreenshot(&window, (hardDrivePage ? QStringLiteral("tovrin-hard-drive-%1.png")
                                               : QStringLiteral("tovrin-floppy-%1.png"))
                                    .arg(fileTag(palette)));
        const QStringList problems = problemsOf(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void optionsDialogFitsItsCaptions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("palette");
        for (const QString& palette : paletteNames()) {
            QTest::addRow("General, %s", qPrintable(palette)) << 0 << palette;
            QTest::addRow("Notification, %s", qPrintable(palette)) << 1 << palette;
        }
    }
    void optionsDialogFitsItsCaptions()
    {
        QFETCH(int, page);
        QFETCH(QString, palette);
        usePalette(palette);
        TDlgOptions dialog;
        dialog.PgeOptions->setCurrentIndex(page);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        saveScreenshot(&dialog,
                       QStringLiteral("tovrin-options-%1-%2.png").arg(page).arg(fileTag(palette)));
        const QStringList problems = problemsOf(&dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    // Tab reaches every button of the tool bar; the control focused first
    // when the window opens stays the one it was.
    void toolBarIsReachableByTab()
    {
        TFrmMain window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QWidget*> reached = tabWalk(&window);
        QVERIFY(!reached.isEmpty());
        QVERIFY2(!qobject_cast<QToolButton*>(reached.first()),
                 qPrintable(reached.first()->objectName()));
        const QList<QToolButton*> buttons = window.ToolBarMain->findChildren<QToolButton*>(
            QRegularExpression(QStringLiteral("^SB")));
        QCOMPARE(buttons.size(), 4);
        for (QToolButton* button : buttons) {
            if (button->isEnabled())
                QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
        }
    }

private:
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<TempDriveTable> m_drives;
    QString m_c;
};

QTEST_MAIN(TestJoinerLook)
#include "test_joiner_look.moc"
