// "Tovrin Options": loading the settings, OK writing them, Cancel writing
// nothing, the sound and folder pickers, help numbers, and the main window
// opening it without applying it.

#include "ui/ButtonEdit.h"
#include "ui/ContextHelp.h"
#include "ui/DriveComboBox.h"
#include "ui/FolderListBox.h"
#include "ui/HelpWindow.h"
#include "support/IsolatedSettings.h"
#include "JoinerWindowHelpers.h"
#include "support/ModalAnswer.h"
#include "ui/OpenFileDialog.h"
#include "ui/SystemInfo.h"
#include "joiner/ui/TDlgOptions.h"
#include "ui/TDlgSelDir.h"
#include "joiner/ui/TFrmMain.h"
#include "support/TempDriveTable.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace pellam;
using tovrin::TDlgOptions;

namespace {

// Drives the options dialog against a settings store and a drive table made for the test. A
// typical test writes stored values, builds the dialog, which loads them, works its controls,
// clicks a button and reads the store back. Store and drives have to be ready before the dialog is
// built, because its constructor does the loading. Pickers and modal dialogs get their answers
// arranged before the click that opens them, since that click does not return until they close.
const QString kGeneral = tovrin::keys::GeneralOptions;
const QString kNotify = tovrin::keys::NotificationOptions;

} // namespace

// There is no init or cleanup slot: the tests that need settings and drives make them as locals.
// The dialog is declared after them, so it is destroyed first and they outlast it. Qt Test pairs a
// slot with the rows of the slot of the same name ending in _data, so the two must be renamed
// together.
class TestJoinerOptions : public QObject
{
    Q_OBJECT

private slots:
    void captionsAndPages()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('c', DriveFixed);
        TDlgOptions dialog;
        QCOMPARE(dialog.windowTitle(), QString("Tovrin Options"));
        // Read before the dialog is ever shown, so this is the size it was built with and not one
        // a window manager has chosen.
        QCOMPARE(dialog.size(), QSize(605, 281));
        QCOMPARE(dialog.PgeOptions->count(), 2);
        QCOMPARE(dialog.PgeOptions->tabText(0), QString("General"));
        QCOMPARE(dialog.PgeOptions->tabText(1), QString("Notification"));
        QCOMPARE(dialog.PgeOptions->currentWidget(), dialog.TabSheetGeneral);
        QCOMPARE(dialog.GrpSource->title(), QString("Default Source Media:"));
        QCOMPARE(dialog.OptFD->text(), QString("Floppy Diskette"));
        QCOMPARE(dialog.OptHD->text(), QString("Hard Drive"));
        QCOMPARE(dialog.LblDefDstFolder->text(), QString("Default Destination Folder:"));
        QCOMPARE(dialog.ChkMinJoin->text(), QString("Minimize program window while joining file"));
        QCOMPARE(dialog.GrpJoinNext->title(),
                 QString("When joining files from diskette and next diskette is needed:"));
        QCOMPARE(dialog.OptJoinNextMessage->text(), QString("Display Message"));
        QCOMPARE(dialog.OptJoinNextFlash->text(), QString("Flash Window"));
        QCOMPARE(dialog.ChkJoinNextSound->text(), QString("Play Sound:"));
        QCOMPARE(dialog.GrpJoinDone->title(), QString("When join is finished:"));
        QCOMPARE(dialog.OptJoinDoneNothing->text(), QString("Do Nothing"));
        QCOMPARE(dialog.OptJoinDoneMessage->text(), QString("Display Message"));
        QCOMPARE(dialog.ChkJoinDoneSound->text(), QString("Play Sound:"));
        QCOMPARE(dialog.BtnOk->text(), QString("OK"));
        QCOMPARE(dialog.BtnCancel->text(), QString("Cancel"));
        QCOMPARE(dialog.BtnHelp->text(), QString("&Help"));
        QVERIFY(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
        QCOMPARE(dialog.OpenDlg->Title, QString("Select Sound File"));
        QCOMPARE(dialog.OpenDlg->Filter, QString("Sound Files (*.WAV)|*.WAV"));
        QCOMPARE(dialog.OpenDlg->DefaultExt, QString("WAV"));
        // The filter text holds a description and a pattern split by a bar, while Qt wants the
        // pattern in parentheses after the description. This description already ends in (*.WAV),
        // so the one pair becomes one entry without the pattern being added twice.
        QCOMPARE(OpenFileDialog::nameFilters(dialog.OpenDlg->Filter),
                 QStringList{"Sound Files (*.WAV)"});
        // Worked out with the same function instead of a fixed path, so the check holds whether or
        // not the folder it starts from has a sound folder; the soundFolder test covers both
        // cases.
        QCOMPARE(dialog.OpenDlg->InitialDir, TDlgOptions::soundFolderIn(GetWindowsDir()));

        // PELLAM_SCREENSHOT_DIR: pictures of both pages for a person to look at.
        const QString folder = qEnvironmentVariable("PELLAM_SCREENSHOT_DIR");
        // Unless the variable is set the dialog is not shown at all. The General page is pictured
        // first because it is the current one, as checked above; the page has to be switched
        // before the second picture.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(dialog.grab().save(folder + "/tovrin-options-general.png"));
            dialog.PgeOptions->setCurrentWidget(dialog.TabSheetFD);
            QVERIFY(dialog.grab().save(folder + "/tovrin-options-notification.png"));
        }
    }

    void helpNumbers_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("number");
        // Each row gives an object name and its help number. 1001 to 1006 are the controls whose
        // values are saved under kGeneral, 1101 to 1108 those saved under kNotify, and 1201 to
        // 1203 the buttons along the dialog.
        const QList<QPair<const char*, int>> rows{{"OptFD", 1001},
                                                  {"OptHD", 1002},
                                                  {"ComboFD", 1003},
                                                  {"TxtDefSrcFolder", 1004},
                                                  {"TxtDefDstFolder", 1005},
                                                  {"ChkMinJoin", 1006},
                                                  {"OptJoinNextMessage", 1101},
                                                  {"OptJoinNextFlash", 1102},
                                                  {"ChkJoinNextSound", 1103},
                                                  {"TxtJoinNextSound", 1104},
                                                  {"OptJoinDoneNothing", 1105},
                                                  {"OptJoinDoneMessage", 1106},
                                                  {"ChkJoinDoneSound", 1107},
                                                  {"TxtJoinDoneSound", 1108},
                                                  {"BtnOk", 1201},
                                                  {"BtnCancel", 1202},
                                                  {"BtnHelp", 1203}};
        for (const auto& [control, number] : rows)
            QTest::newRow(control) << control << number;
    }
    void helpNumbers()
    {
        QFETCH(QString, control);
        QFETCH(int, number);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        TDlgOptions dialog;
        auto* widget = dialog.findChild<QWidget*>(control);
        // The lookup goes by object name, so a control renamed in the dialog gives null here.
        // QVERIFY then leaves the test before the pointer is used.
        QVERIFY(widget);
        QCOMPARE(ContextHelp::numberOf(widget), number);
        QVERIFY(!widget->whatsThis().isEmpty()); // its topic
    }

    void soundFolder_data()
    {
        QTest::addColumn<bool>("withSounds");
        QTest::newRow("with a sound folder") << true;
        QTest::newRow("without") << false;
    }
    void soundFolder()
    {
        QFETCH(bool, withSounds);
        QTemporaryDir data;
        const QString dir = data.path() + "/";
        if (withSounds)
            QDir().mkpath(dir + "sounds");
        // A folder named sounds is used just when it exists, and the result ends in a slash either
        // way: /tmp/x/ gives /tmp/x/sounds/ with it and comes back as /tmp/x/ without it.
        QCOMPARE(TDlgOptions::soundFolderIn(dir), withSounds ? dir + "sounds/" : dir);
    }

    void loadsTheStoredValues()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('c', DriveFixed);
        drives.add('d', DriveRemovable);
        // A CD-ROM drive has removable media too, but must not be offered as a floppy: of these
        // four drives the list takes a: and d: alone.
        drives.add('e', DriveCdRom);
        RegWriteInteger(kGeneral, "Source Media", 0);
        // Stored in upper case while the list shows lower case, so the lookup has to ignore case
        // for D: to select d: and not fall back to the first entry, a:.
        RegWriteString(kGeneral, "Source Floppy", "D:");
        // Neither folder exists. The dialog must show the stored text as it stands and not clear
        // or correct it.
        RegWriteString(kGeneral, "Source Folder", "/no/such/source");
        RegWriteString(kGeneral, "Destination Folder", "/no/such/dest");
        RegWriteInteger(kGeneral, "Minimize While Joining", 1);
        RegWriteInteger(kNotify, "Next Diskette Notify By", 1);
        RegWriteInteger(kNotify, "Next Diskette Play Sound", 1);
        RegWriteString(kNotify, "Next Diskette Sound", "/s/next.wav");
        RegWriteInteger(kNotify, "Join Finished Notify By", 1);
        // The two sounds are stored with opposite states, on for the next diskette and off for the
        // finished join, so one load shows both an enabled and a disabled box, and a mix-up of the
        // two groups would fail.
        RegWriteInteger(kNotify, "Join Finished Play Sound", 0);
        RegWriteString(kNotify, "Join Finished Sound", "/s/done.wav");

        TDlgOptions dialog;
        QCOMPARE(entries(dialog.ComboFD), (QStringList{"a:", "d:"}));
        QCOMPARE(dialog.ComboFD->currentText(), QString("d:"));
        QVERIFY(dialog.ComboFD->isEnabled());
        QVERIFY(dialog.OptFD->isChecked());
        QVERIFY(!dialog.OptHD->isChecked());
        QCOMPARE(dialog.TxtDefSrcFolder->text(), QString("/no/such/source"));
        QCOMPARE(dialog.TxtDefDstFolder->text(), QString("/no/such/dest"));
        QVERIFY(dialog.ChkMinJoin->isChecked());
        QVERIFY(dialog.OptJoinNextFlash->isChecked());
        QVERIFY(dialog.ChkJoinNextSound->isChecked());
        QCOMPARE(dialog.TxtJoinNextSound->text(), QString("/s/next.wav"));
        QVERIFY(dialog.TxtJoinNextSound->isEnabled());
        QVERIFY(dialog.OptJoinDoneMessage->isChecked());
        QVERIFY(!dialog.ChkJoinDoneSound->isChecked());
        // Shown, but disabled with its browse button.
        QCOMPARE(dialog.TxtJoinDoneSound->text(), QString("/s/done.wav"));
        QVERIFY(!dialog.TxtJoinDoneSound->isEnabled());
        QVERIFY(!dialog.TxtJoinDoneSound->button()->isEnabled());
    }

    // In both groups 1 picks the second choice, and the other numbers tried here, 0, 2, 7 and -1,
    // fall back to the first: Display Message for the next diskette, Do Nothing for a finished
    // join.
    void notifyValuesOtherThanOne_data()
    {
        QTest::addColumn<int>("nextNotify");
        QTest::addColumn<int>("doneNotify");
        QTest::newRow("2 and 7") << 2 << 7;
        QTest::newRow("0 and 0") << 0 << 0;
        QTest::newRow("-1 and 2") << -1 << 2;
    }
    void notifyValuesOtherThanOne()
    {
        QFETCH(int, nextNotify);
        QFETCH(int, doneNotify);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        RegWriteInteger(kNotify, "Next Diskette Notify By", nextNotify);
        RegWriteInteger(kNotify, "Join Finished Notify By", doneNotify);
        TDlgOptions dialog;
        QVERIFY(dialog.OptJoinNextMessage->isChecked());
        QVERIFY(dialog.OptJoinDoneNothing->isChecked());
        dialog.BtnOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK saves what the buttons show, not what was loaded, so a stored 2 or 7 turns into 0.
        // The read default of -1 differs from the expected 0, so a missing value fails, and so
        // does the stored -1 of the last row if it is left in place.
        QCOMPARE(RegReadInteger(kNotify, "Next Diskette Notify By", -1), 0);
        QCOMPARE(RegReadInteger(kNotify, "Join Finished Notify By", -1), 0);
    }

    void noRemovableDrive()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('c', DriveFixed);
        // The CD-ROM drive does not count as a floppy drive, so the list still ends up with just
        // its placeholder entry.
        drives.add('e', DriveCdRom);
        RegWriteInteger(kGeneral, "Source Media", 0);
        RegWriteString(kGeneral, "Source Floppy", "q:");
        TDlgOptions dialog;
        QCOMPARE(entries(dialog.ComboFD), QStringList{"None detected"});
        QCOMPARE(dialog.ComboFD->currentText(), QString("None detected"));
        QVERIFY(!dialog.ComboFD->isEnabled());
        QVERIFY(!dialog.OptFD->isEnabled());
        // The stored 0 asks for the floppy choice, which is disabled here, so the dialog switches
        // to the hard drive.
        QVERIFY(dialog.OptHD->isChecked());
        dialog.BtnOk->click();
        // The switch is saved: OK writes 1 over the stored 0. The floppy value is left alone,
        // because the placeholder is no drive; writing it would replace the stored q: with "None
        // detected".
        QCOMPARE(RegReadInteger(kGeneral, "Source Media", -1), 1);
        QCOMPARE(RegReadString(kGeneral, "Source Floppy", "?"), QString("q:"));
    }

    void storedFloppy_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The stored drive is not in the list, so the first entry is shown. OK then saves that
        // entry, and b: is lost from the store even though the user touched nothing.
        QTest::newRow("b: where only a: exists") << "b:"
                                                 << "a:";
        // The letter matches whatever its case, but what OK saves is the list's own spelling, so
        // A: comes back as a:.
        QTest::newRow("upper case") << "A:"
                                    << "a:";
        QTest::newRow("empty") << ""
                               << "a:";
    }
    void storedFloppy()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('c', DriveFixed);
        RegWriteString(kGeneral, "Source Floppy", stored);
        TDlgOptions dialog;
        QCOMPARE(dialog.ComboFD->currentText(), shown);
        dialog.BtnOk->click();
        QCOMPARE(RegReadString(kGeneral, "Source Floppy", "?"), shown);
    }

    void okWritesEveryValue()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('b', DriveRemovable);
        drives.add('c', DriveFixed);
        // This has to come before the dialog is built, since its constructor reads the settings
        // and a read can create a key.
        QVERIFY(!RegKeyExists(tovrin::keys::Program, false));
        TDlgOptions dialog;
        dialog.OptHD->setChecked(true);
        // The list holds the removable drives in letter order, a: at 0 and b: at 1; the fixed
        // drive c: is not in it.
        dialog.ComboFD->setCurrentIndex(1);
        dialog.TxtDefSrcFolder->setText("/src");
        dialog.TxtDefDstFolder->setText("");
        dialog.ChkMinJoin->setChecked(true);
        dialog.OptJoinNextFlash->setChecked(true);
        // click() sends the clicked signal as a user's click does, while setChecked() would send
        // toggled alone.
        dialog.ChkJoinNextSound->click();
        dialog.TxtJoinNextSound->setText("/s/next.wav");
        dialog.OptJoinDoneMessage->setChecked(true);
        // The finished sound's Play Sound box is left unticked, so this text box is disabled, yet
        // OK must still write its text. The checks below expect Play Sound 0 together with the
        // full path, so a user who ticks the box later finds the sound again.
        dialog.TxtJoinDoneSound->setText("/s/kept even when disabled.wav");
        dialog.BtnOk->click();

        QVERIFY(RegKeyExists(tovrin::keys::Program, false));
        QCOMPARE(RegReadInteger(kGeneral, "Source Media", -1), 1);
        // The defaults of these reads, "?" for texts and -1 for numbers, differ from every
        // expected value, so a value OK failed to write cannot pass for a written one.
        QCOMPARE(RegReadString(kGeneral, "Source Floppy", "?"), QString("b:"));
        QCOMPARE(RegReadString(kGeneral, "Source Folder", "?"), QString("/src"));
        QCOMPARE(RegReadString(kGeneral, "Destination Folder", "?"), QString(""));
        QCOMPARE(RegReadInteger(kGeneral, "Minimize While Joining", -1), 1);
        QCOMPARE(RegReadInteger(kNotify, "Next Diskette Notify By", -1), 1);
        QCOMPARE(RegReadInteger(kNotify, "Next Diskette Play Sound", -1), 1);
        QCOMPARE(RegReadString(kNotify, "Next Diskette Sound", "?"), QString("/s/next.wav"));
        QCOMPARE(RegReadInteger(kNotify, "Join Finished Notify By", -1), 1);
        QCOMPARE(RegReadInteger(kNotify, "Join Finished Play Sound", -1), 0);
        QCOMPARE(RegReadString(kNotify, "Join Finished Sound", "?"),
                 QString("/s/kept even when disabled.wav"));
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close button") << "close";
    }
    // Compares the bytes of the whole store instead of single values, so a write under an
    // unexpected key or name is caught as well.
    void cancelWritesNothing()
    {
        QFETCH(QString, how);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        drives.add('b', DriveRemovable);
        drives.add('c', DriveFixed);
        RegWriteString(kGeneral, "Source Folder", "/before");
        QByteArray before;
        {
            // The inner block destroys the dialog before the final comparison, so a write made
            // while it is being destroyed would show too.
            TDlgOptions dialog;
            // Opening reads every value (and a read creates a missing key).
            before = settings.storeBytes();
            // Makes sure the snapshot really holds stored data; comparing two empty snapshots
            // would prove nothing.
            QVERIFY(before.contains("/before"));
            dialog.show();
            // The dialog has to be on screen for the ways of closing below: QDialog turns a close
            // into a rejection just while it is visible, and the Escape key needs a window to go
            // to.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.OptHD->setChecked(true);
            dialog.ComboFD->setCurrentIndex(1);
            dialog.TxtDefSrcFolder->setText("/after");
            dialog.TxtDefDstFolder->setText("/after");
            dialog.ChkMinJoin->setChecked(true);
            dialog.OptJoinNextFlash->setChecked(true);
            dialog.ChkJoinNextSound->click();
            dialog.TxtJoinNextSound->setText("/x.wav");
            dialog.OptJoinDoneMessage->setChecked(true);
            dialog.ChkJoinDoneSound->click();
            dialog.TxtJoinDoneSound->setText("/y.wav");
            if (how == "cancel")
                dialog.BtnCancel->click();
            else if (how == "escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // Rejected is 0, which is also the result of a dialog nobody has closed yet, so it
            // takes this check to show that the chosen way did close it.
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(settings.storeBytes(), before);
    }

    void playSoundEnablesItsBox()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        RegWriteString(kNotify, "Next Diskette Sound", "/s/next.wav");
        TDlgOptions dialog;
        // No Play Sound value is stored, which reads as off, so the box starts disabled although a
        // sound is stored. The two clicks below then take it on and off again, with the browse
        // button following each time.
        QVERIFY(!dialog.TxtJoinNextSound->isEnabled());
        dialog.ChkJoinNextSound->click();
        QVERIFY(dialog.TxtJoinNextSound->isEnabled());
        QVERIFY(dialog.TxtJoinNextSound->button()->isEnabled());
        dialog.ChkJoinNextSound->click();
        QVERIFY(!dialog.TxtJoinNextSound->isEnabled());
        QVERIFY(!dialog.TxtJoinNextSound->button()->isEnabled());
        // Turning the sound off disables the box without clearing it, and OK keeps the path in the
        // store next to a Play Sound of 0.
        QCOMPARE(dialog.TxtJoinNextSound->text(), QString("/s/next.wav"));
        dialog.BtnOk->click();
        QCOMPARE(RegReadInteger(kNotify, "Next Diskette Play Sound", -1), 0);
        QCOMPARE(RegReadString(kNotify, "Next Diskette Sound", "?"), QString("/s/next.wav"));
    }

    void soundPicker_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("a file") << "/usr/share/sounds/bell.wav"
                                << "/usr/share/sounds/bell.wav";
        QTest::newRow("cancelled") << ""
                                   << "/old.wav";
    }
    void soundPicker()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        // The sound has to be on: otherwise the browse button is disabled, click() on it does
        // nothing and the file picker never opens.
        RegWriteInteger(kNotify, "Join Finished Play Sound", 1);
        RegWriteString(kNotify, "Join Finished Sound", "/old.wav");
        TDlgOptions dialog;
        // The answer is set before the click so that the picker takes it instead of waiting for a
        // user.
        OpenFileDialog::answerNext(answer);
        dialog.TxtJoinDoneSound->button()->click();
        // Shows that the click used the answer up; one left over would go to the next file picker
        // opened in this program.
        QVERIFY(!OpenFileDialog::answerPending());
        QCOMPARE(OpenFileDialog::lastShownTitle(), QString("Select Sound File"));
        // The picker starts in the dialog's sound folder, not in the folder of the path already in
        // the box.
        QCOMPARE(OpenFileDialog::lastShownFolder(), dialog.OpenDlg->InitialDir);
        QCOMPARE(dialog.TxtJoinDoneSound->text(), text);
    }

    void folderPicker_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("ok");
        QTest::newRow("source, OK") << "TxtDefSrcFolder"
                                    << "Select Source Folder:" << true;
        QTest::newRow("destination, OK") << "TxtDefDstFolder"
                                         << "Select Destination Folder:" << true;
        QTest::newRow("source, Cancel") << "TxtDefSrcFolder"
                                        << "Select Source Folder:" << false;
    }
    void folderPicker()
    {
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(bool, ok);
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        const QString c = drives.add('c', DriveFixed);
        // The folder must exist, because the picker is told to go there below and that call has to
        // succeed.
        QDir().mkpath(c + "/picked");
        TDlgOptions dialog;
        auto* edit = dialog.findChild<ButtonEdit*>(button);
        edit->setText("/as before");
        QString shownCaption;
        // Set up before the click, which runs the modal picker and returns once it has closed. If
        // no picker opens, shownCaption stays empty and the caption check fails.
        whenModalShows<TDlgSelDir>([&](TDlgSelDir* picker) {
            shownCaption = picker->windowTitle();
            // The new folder is chosen in the Cancel row as well, so that row shows a real choice
            // being dropped and the old text staying.
            QVERIFY(picker->DirFolder->setDirectory(c + "/picked"));
            (ok ? picker->BtnOk : picker->BtnCancel)->click();
        });
        edit->button()->click();
        QCOMPARE(shownCaption, caption);
        QCOMPARE(edit->text(), ok ? c + "/picked" : QString("/as before"));
    }

    void helpButtonOpensTheContents()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        TDlgOptions dialog;
        dialog.BtnHelp->click();
        // Found as a child of the dialog, so it goes away with it. The click returns while the
        // help is still open, which lets the checks below see it visible.
        auto* help = dialog.findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->contentsFile().isEmpty());
    }

    void theMainWindowDoesNotApplyTheDialog()
    {
        IsolatedSettings settings;
        TempDriveTable drives;
        drives.add('a', DriveRemovable);
        const QString c = drives.add('c', DriveFixed);
        // Made for real so that the main window could go there; with a missing folder, its list
        // staying put would not show that the setting was left unapplied.
        QDir().mkpath(c + "/later");
        tovrin::TFrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
        bool opened = false;
        whenModalShows<TDlgOptions>([&](TDlgOptions* dialog) {
            opened = true;
            dialog->OptHD->setChecked(true);
            dialog->TxtDefSrcFolder->setText(c + "/later");
            dialog->BtnOk->click();
        });
        w.SBOptions->click();
        // The checks inside the handler's reach mean something just when it ran; without this flag
        // a button that opens nothing would be harder to tell from one whose dialog saves nothing.
        QVERIFY(opened);
        QCOMPARE(RegReadInteger(kGeneral, "Source Media", -1), 1);
        QCOMPARE(RegReadString(kGeneral, "Source Folder", "?"), c + "/later");
        // The window picks them up at the next start.
        QCOMPARE(w.PgeSource->currentWidget(), w.TabFD);
        // The list still stands at the top of drive c:, although the store now names its folder
        // later.
        QCOMPARE(w.DirListSrcHD->directory(), c);
        // The window keeps no closed options dialog among its children, so opening it again and
        // again does not pile them up.
        QVERIFY(w.findChildren<TDlgOptions*>().isEmpty());
    }
};

// QTEST_MAIN supplies a main() with the QApplication that widgets need. The .moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(TestJoinerOptions)
#include "test_joiner_options.moc"
