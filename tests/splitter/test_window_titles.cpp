// The captions of the splitter's windows and dialogs as the window manager
// reads them (_NET_WM_NAME and WM_NAME) from a real X server: each exactly
// its own text, with nothing appended.

#include "ui/ButtonEdit.h"
#include "splitter/ui/HelpFile.h"
#include "ui/HelpWindow.h"
#include "support/IsolatedSettings.h"
#include "host/MessageBoxes.h"
#include "support/ModalAnswer.h"
#include "splitter/engine/SplitterSettings.h"
#include "splitter/ui/TDlgOptions.h"
#include "ui/TDlgSelDir.h"
#include "ui/TFrmAbout.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"
#include "splitter/ui/WindowProgram.h"
#include "support/x11/WindowTitles.h"
#include "support/x11/XProbe.h"
#include "support/x11/XvfbServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace pellam::test;
using namespace kardel;

// Each test opens one window or dialog and has compareTitle check its caption through the shared
// XProbe. Windows that do not block are shown and waited for. For those that do, a handler is set
// up first, which checks the title and closes the dialog. initTestCase makes the probe once, while
// init renews the settings and drives for each test.
class TestWindowTitles : public QObject
{
    Q_OBJECT

public:
    // Has to be called before the tests start, since initTestCase is where the reason is read.
    void setSkipReason(const QString& reason) { m_skip = reason; }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase makes QtTest skip all the tests, so none of them runs without a
        // probe.
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        // Connects to the display named in the environment, which has to be the one the windows
        // open on.
        m_probe = std::make_unique<XProbe>(qgetenv("DISPLAY"));
        QVERIFY(m_probe->isConnected());
        setUpWindowApplication();
    }

    void init()
    {
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
    }
    void cleanup()
    {
        m_drives.reset();
        m_settings.reset();
    }

    void mainWindow()
    {
        TFrmMain window;
        window.show();
        // The title can be read from the server only once the window is there, so each shown
        // window is waited for first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        compareTitle(*m_probe, &window, QStringLiteral("Kardel"));
    }

    void optionsDialog()
    {
        WriteDefaultSettings(WindowPlacement{});
        TDlgOptions dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        compareTitle(*m_probe, &dialog, QStringLiteral("Kardel Options"));
    }

    void folderDialogs_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("caption");
        QTest::newRow("source") << "TxtDefSrcFolder"
                                << "Select Source Folder:";
        QTest::newRow("destination") << "TxtDefDstFolder"
                                     << "Select Destination Folder:";
    }
    void folderDialogs()
    {
        QFETCH(QString, box);
        QFETCH(QString, caption);
        WriteDefaultSettings(WindowPlacement{});
        TDlgOptions dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* edit = dialog.findChild<ButtonEdit*>(box);
        QVERIFY(edit);
        bool seen = false;
        // Set up before the click, because the click does not return while the modal dialog is
        // open.
        whenModalShows<TDlgSelDir>([&](TDlgSelDir* folders) {
            compareTitle(*m_probe, folders, caption);
            seen = true;
            // Closes the dialog so that the click below can return. Without it the test would
            // hang.
            folders->reject();
        });
        edit->button()->click();
        // If the dialog never appeared, the handler and its title check would not have run. This
        // keeps the test from passing in that case.
        QVERIFY(seen);
    }

    void soundPicker()
    {
        WriteDefaultSettings(WindowPlacement{});
        TDlgOptions dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.ChkSplitDoneSound->click();
        bool seen = false;
        whenModalShows<QFileDialog>([&](QFileDialog* picker) {
            compareTitle(*m_probe, picker, QStringLiteral("Select Sound File"));
            seen = true;
            picker->reject();
        });
        dialog.TxtSplitDoneSound->button()->click();
        // click() does nothing on a disabled button, so this also fails if the sound's button
        // cannot be used after the tick.
        QVERIFY(seen);
    }

    void aboutBox()
    {
        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool seen = false;
        whenModalShows<TFrmAbout>([&](TFrmAbout* about) {
            compareTitle(*m_probe, about, QStringLiteral("About Kardel"));
            seen = true;
            about->reject();
        });
        window.MnuHelpAbout->trigger();
        QVERIFY(seen);
    }

    void helpWindow()
    {
        HelpFile::showContents();
        QVERIFY(HelpFile::window());
        QVERIFY(QTest::qWaitForWindowExposed(HelpFile::window()));
        compareTitle(*m_probe, HelpFile::window(), QStringLiteral("Kardel Help"));
        // The help window is reached through HelpFile and not owned by this test, so it is closed
        // here to keep it from staying open during later tests.
        HelpFile::window()->close();
    }

    void messageBox()
    {
        bool seen = false;
        whenMessageBoxShows([&](QMessageBox* box) {
            compareTitle(*m_probe, box, QStringLiteral("Kardel"));
            seen = true;
            box->accept();
        });
        // The handler above must already be in place, as it is what accepts the box.
        ShowInfo(QStringLiteral("A message"));
        QVERIFY(seen);
    }

private:
    QString m_skip;
    // Made once in initTestCase and kept for the whole run, unlike the two members below, which
    // init replaces for each test.
    std::unique_ptr<XProbe> m_probe;
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<TempDriveTable> m_drives;
};

PELLAM_XVFB_TEST_MAIN(TestWindowTitles)
#include "test_window_titles.moc"
