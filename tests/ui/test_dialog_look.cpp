// How the shared dialogs look: the folder selection dialog, the About box,
// the help window, the sound picker and the four message boxes, under the
// light and dark palettes. Every caption fits its control, texts stand out
// from their background, and every control of the programs' own dialogs has
// a name a screen reader can give. CTest runs it at 100 %, 150 % and 200 %
// scaling. With PELLAM_SCREENSHOT_DIR set, pictures are saved there for a
// person to look at.

#include "ui/HelpWindow.h"
#include "support/IsolatedSettings.h"
#include "support/ui/LookProblems.h"
#include "host/MessageBoxes.h"
#include "support/ModalAnswer.h"
#include "ui/OpenFileDialog.h"
#include "support/ui/Palettes.h"
#include "ui/Pictures.h"
#include "ui/QtMessageBoxes.h"
#include "support/ui/Readability.h"
#include "ui/TDlgSelDir.h"
#include "ui/TFrmAbout.h"
#include "support/TempDriveTable.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace pellam;
using namespace pellam::test;

namespace {

// A picture's file name for the current test row.
QString shotName(const char* what)
{
    // Each run of other characters becomes one hyphen, so "message-box" in a row tagged "Yes or
    // No, dark" gives "message-box-Yes-or-No-dark.png".
    QString tag = QString::fromLatin1(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    return QString::fromLatin1(what) + QLatin1Char('-') + tag + QStringLiteral(".png");
}

} // namespace

// Each test opens one window, saves its picture and collects the problems found as texts. An empty
// list passes; otherwise the joined texts become the failure message, so one run reports them
// together.
class TestDialogLook : public QObject
{
    Q_OBJECT

    static void paletteRows()
    {
        // init() fetches this column before each row, so a new test here needs a data function
        // with a "palette" column too.
        QTest::addColumn<QString>("palette");
        for (const QString& palette : paletteNames())
            QTest::newRow(qPrintable(palette)) << palette;
    }

private slots:
    void initTestCase()
    {
        setProductName(QStringLiteral("Kardel"));
        // messageBoxes() waits for real QMessageBox windows, so this has to be installed before it
        // runs.
        installQtMessageBoxes();
    }

    void init()
    {
        // QTest has the row's data ready when it calls init(), so the palette is in place before
        // the test creates its window.
        QFETCH(QString, palette);
        usePalette(palette);
    }

    // QTest finds a test's rows by its name with "_data" added, so tests with the same rows still
    // need a function each.
    void folderDialog_data() { paletteRows(); }
    void aboutBox_data() { paletteRows(); }
    void helpWindow_data() { paletteRows(); }

    void folderDialog()
    {
        IsolatedSettings settings;
        // Declared before the dialog and so destroyed after it; the drives exist as long as the
        // dialog does.
        TempDriveTable drives;
        drives.add(QLatin1Char('a'), DriveRemovable);
        const QString c = drives.add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        // The dialog opens at the root of c:, since it doesn't offer the removable a:. Its list
        // then shows a long folder name with blanks.
        TempDriveTable::makeFolder(c + "/Documents and Settings/All Users");
        TDlgSelDir dialog;
        dialog.setWindowTitle(QStringLiteral("Select Destination Folder:"));
        dialog.show();
        // Sizes and colours are examined on a window that is really on the screen, after its
        // layout has been done.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        saveScreenshot(&dialog, shotName("folder-dialog"));
        const QStringList problems =
            lookProblems(&dialog) + contrastProblems(&dialog) + unnamedControls(&dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void aboutBox()
    {
        TFrmAbout about(QStringLiteral("Kardel"), Pictures::icon(QLatin1String(Pictures::Kardel)));
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        saveScreenshot(&about, shotName("about-box"));
        const QStringList problems =
            lookProblems(&about) + contrastProblems(&about) + unnamedControls(&about);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void helpWindow()
    {
        HelpWindow help;
        // This also opens the window, so no show() is needed before the wait.
        help.showContents();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        saveScreenshot(&help, shotName("help-window"));
        const QStringList problems =
            lookProblems(&help) + contrastProblems(&help) + unnamedControls(&help);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        help.close();
    }

    void soundPicker_data() { paletteRows(); }
    void soundPicker()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QStringList problems;
        bool seen = false;
        // Registered before Execute(), which doesn't return while the dialog is open. The findings
        // go out through captured variables, because a QVERIFY in here would leave only the
        // callback and not the test.
        whenModalShows<QFileDialog>([&](QFileDialog* dialog) {
            saveScreenshot(dialog, shotName("sound-picker"));
            // The controls' names aren't checked here, as this is Qt's dialog and not one of the
            // programs' own.
            problems = lookProblems(dialog) + contrastProblems(dialog);
            seen = true;
            // Closing without a choice ends Execute(), which then returns false.
            dialog->reject();
        });
        OpenFileDialog picker;
        picker.Title = QStringLiteral("Select Sound File");
        picker.Filter = QStringLiteral("Sound Files (*.WAV *.wav)|*.WAV;*.wav");
        picker.DefaultExt = QStringLiteral("WAV");
        picker.InitialDir = folder.path() + QLatin1Char('/');
        QVERIFY(!picker.Execute());
        // The list of problems is also empty when the dialog never appeared, so without this check
        // the test could pass having looked at nothing.
        QVERIFY(seen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

    void messageBoxes_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<int>("kind");
        // The order has to match the switch in messageBoxes(), because a row carries just the
        // index. The words go into the row's tag and from there into the picture's file name.
        const char* kinds[] = {"information", "OK or Cancel", "error", "Yes or No"};
        for (const QString& palette : paletteNames()) {
            // Pairs each kind with each palette; two palettes would give 2 x 4 = 8 rows.
            for (int kind = 0; kind < 4; ++kind)
                QTest::addRow("%s, %s", kinds[kind], qPrintable(palette)) << palette << kind;
        }
    }
    void messageBoxes()
    {
        // The palette column isn't fetched here, since init() has already applied it.
        QFETCH(int, kind);
        QStringList problems;
        bool seen = false;
        whenMessageBoxShows([&](QMessageBox* box) {
            saveScreenshot(box, shotName("message-box"));
            problems = lookProblems(box, true) + contrastProblems(box);
            seen = true;
            // Closes the box without pressing a button, so the same callback serves all four
            // kinds, whichever buttons they have.
            box->reject();
        });
        const QString text = QStringLiteral("Please insert diskette number 2 of 3\n"
                                            "into your floppy drive and press OK.");
        // The answers are ignored, since only the look matters here. Each call returns after the
        // callback has closed the box, so the findings are complete below the switch.
        switch (kind) {
        case 0:
            ShowInfo(text);
            break;
        case 1:
            AskOkCancel(text);
            break;
        case 2:
            ShowError(text);
            break;
        default:
            AskYesNo(text);
            break;
        }
        QVERIFY(seen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestDialogLook)
#include "test_dialog_look.moc"
