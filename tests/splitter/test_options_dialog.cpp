// The splitter's options dialog: what it shows for the stored settings, the
// filter editor, the input checks, the sound and folder boxes, context help,
// OK writing every value and Cancel writing nothing; and the main window's
// Options command around it.

#include "ui/ButtonEdit.h"
#include "ui/ContextHelp.h"
#include "ui/DriveComboBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "splitter/ui/HelpFile.h"
#include "ui/HelpWindow.h"
#include "support/IsolatedSettings.h"
#include "MessageLog.h"
#include "support/ModalAnswer.h"
#include "ui/OpenFileDialog.h"
#include "settings/Registry.h"
#include "ui/ScreenSize.h"
#include "splitter/engine/SplitterSettings.h"
#include "SplitterWindowHelpers.h"
#include "ui/SystemInfo.h"
#include "splitter/ui/TDlgOptions.h"
#include "ui/TDlgSelDir.h"
#include "splitter/ui/TFrmMain.h"
#include "support/TempDriveTable.h"
#include "support/TestFiles.h"
#include "setformat/TextConv.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace pellam;
using namespace kardel;

namespace {

// Checks the options dialog mostly without a main window: a test changes stored values, builds
// TDlgOptions, works its controls or calls its click handlers, then reads the store again. The
// dialog loads the store when constructed and writes it on OK, so stored values must be set before
// it is built. rowsOf() turns the filter grid into "type|extension" strings, which lets a whole
// list be compared at once. Modal boxes block their caller, so their answers are queued before the
// action that opens them. The last tests open the dialog through the main window and check what
// changes there.
QStringList rowsOf(const TDlgOptions& dlg)
{
    QStringList rows;
    for (int r = 0; r < dlg.GridFilters->rowCount(); ++r) {
        // item() returns null for a cell that was never filled, so both columns are tested before
        // their text is read. An empty row therefore comes out as a lone "|".
        const QTableWidgetItem* type = dlg.GridFilters->item(r, 0);
        const QTableWidgetItem* ext = dlg.GridFilters->item(r, 1);
        rows << (type ? type->text() : QString()) + QLatin1Char('|') +
                    (ext ? ext->text() : QString());
    }
    return rows;
}

} // namespace

// Several checks call a handler such as BtnOkClick() directly, which needs no visible dialog.
// Where focus, keys or closing matter, the dialog is shown and real events are sent.
class TestOptionsDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<TempDriveTable> m_drives;
    // Root folder of the made-up drive c:, which the folder boxes and the main window tests use.
    QString m_c;

    // The store's raw content, so that two moments can be compared for any change at all,
    // including values that no test names.
    QByteArray storeFile() const { return m_settings->storeBytes(); }

    // Moving the current cell from code is not a click, so the handler that copies the row into
    // the edit boxes is called by hand.
    static void selectRow(TDlgOptions& dlg, int row)
    {
        dlg.GridFilters->setCurrentCell(row, 0);
        dlg.GridFiltersClick();
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<IsolatedSettings>();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('a'), DriveRemovable);
        m_c = m_drives->add(QLatin1Char('c'), DriveFixed, QStringLiteral("system"));
        m_drives->add(QLatin1Char('d'), DriveCdRom, QStringLiteral("disc"));
        // The second removable drive gives the diskette list an entry that is not the default, so
        // that a changed choice can be told from the first one.
        m_drives->add(QLatin1Char('f'), DriveRemovable);
        // The dialog is built here without the main window, which would otherwise fill an empty
        // store on its first start.
        WriteDefaultSettings(WindowPlacement{});
        ScreenSize::inject(QSize(1280, 800));
    }
    void cleanup()
    {
        ScreenSize::inject(std::nullopt);
        // The hooks in this file hold references to a local counter of the test, which is gone
        // once the test returns, so the hook must not outlive it.
        setWarningBeepHook(nullptr);
        m_drives.reset();
        m_settings.reset();
    }

    // With the untouched defaults in the store, this shows how each stored value maps to a
    // control; later tests change single values against this picture.
    void firstRunValuesAreShown()
    {
        TDlgOptions dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("DlgOptions"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kardel Options"));
        QCOMPARE(dlg.size(), QSize(605, 299));
        QVERIFY(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
        QCOMPARE(dlg.PgeOptions->currentWidget(), dlg.TabSheetGeneral);
        QCOMPARE(dlg.PgeOptions->count(), 4);
        QVERIFY(dlg.OptDestFD->isChecked());
        QVERIFY(dlg.OptSplitDoneNothing->isChecked());
        // The stored 0 means a message for the next diskette, whereas for the finished split it
        // means no notice at all, so the two groups do not number their choices alike.
        QVERIFY(dlg.OptSplitNextMessage->isChecked());
        QVERIFY(!dlg.ChkSplitDoneSound->isChecked());
        // A sound box is usable only while its check box is on, and both check boxes start off.
        QVERIFY(!dlg.TxtSplitDoneSound->isEnabled());
        QVERIFY(dlg.TxtSplitDoneSound->text().isEmpty());
        QVERIFY(!dlg.TxtSplitNextSound->isEnabled());
        QVERIFY(dlg.TxtSplitNextSound->text().isEmpty());
        QCOMPARE(rowsOf(dlg), (QStringList{"All Files (*.*)|*", "Zip Files (*.ZIP)|ZIP",
                                           "EXE Files (*.EXE)|EXE"}));
        QCOMPARE(dlg.GridFilters->currentRow(), 0);
        QCOMPARE(dlg.TxtFileType->text(), QStringLiteral("All Files (*.*)"));
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("*"));
        // Up is disabled on the first row and Down is enabled because two more rows follow.
        QVERIFY(!dlg.BtnFilterUp->isEnabled());
        QVERIFY(dlg.BtnFilterDown->isEnabled());
        // Replace needs text in both boxes, and the first row has filled them.
        QVERIFY(dlg.BtnFilterReplace->isEnabled());
        QCOMPARE(dlg.ComboSplitSize->currentText(), QStringLiteral("1420"));
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("64"));
        QVERIFY(!dlg.TxtCustomSize->isEnabled());
        // Diskette drives: removable ones only.
        QCOMPARE(dlg.ComboDefFD->count(), 2);
        QCOMPARE(dlg.ComboDefFD->currentText(), QStringLiteral("a:"));
        QVERIFY(dlg.ComboDefFD->isEnabled());
        QCOMPARE(dlg.GridFilters->horizontalHeaderItem(0)->text(), QStringLiteral(" File Type "));
        QCOMPARE(dlg.GridFilters->horizontalHeaderItem(1)->text(), QStringLiteral("Extension"));
    }

    void oddStoredChoicesShowAndStoreTheirMeaning_data()
    {
        // The columns are where to store, what to store, which radio button must then be checked,
        // and which number OK must write back.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written");
        // Destination Media treats 7 like 1, as the hard drive, while in the two rows that follow
        // an unexpected number falls back to the choice numbered 0.
        QTest::newRow("Destination Media 7")
            << keys::GeneralOptions << "Destination Media" << 7 << "OptDestHD" << 1;
        QTest::newRow("Split Finished Notify By 2")
            << keys::GeneralOptions << "Split Finished Notify By" << 2 << "OptSplitDoneNothing"
            << 0;
        QTest::newRow("Next Diskette Notify By 5")
            << keys::FloppyOptions << "Next Diskette Notify By" << 5 << "OptSplitNextMessage" << 0;
        QTest::newRow("Next Diskette Notify By 1")
            << keys::FloppyOptions << "Next Diskette Notify By" << 1 << "OptSplitNextFlash" << 1;
    }
    // OK writes the meaning that was shown and not the number that was read, so an odd value is
    // cleaned up the first time the dialog is accepted.
    void oddStoredChoicesShowAndStoreTheirMeaning()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, written);
        RegWriteInteger(key, name, stored);
        TDlgOptions dlg;
        // The button is found by its object name, so the names in the data rows must match those
        // set in the dialog.
        auto* option = dlg.findChild<QRadioButton*>(shown);
        QVERIFY(option);
        QVERIFY(option->isChecked());
        QTest::mouseClick(dlg.BtnOk, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The fallback -1 is none of the expected numbers, so a missing value cannot pass.
        QCOMPARE(RegReadInteger(key, name, -1), written);
    }

    // The stored word matches the list entry in any case, and OK writes it back in the list's own
    // spelling.
    void customInLowerCaseSelectsCustom()
    {
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Default Segment Size"),
                       QStringLiteral("custom"));
        RegWriteInteger(keys::HardDriveOptions, QStringLiteral("Custom Segment Size"), 500);
        TDlgOptions dlg;
        QCOMPARE(dlg.ComboSplitSize->currentText(), QStringLiteral("Custom"));
        QVERIFY(dlg.TxtCustomSize->isEnabled());
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("500"));
        // Calls the handler directly, without showing the dialog. 500 lies within the allowed
        // range and so comes back unchanged.
        dlg.BtnOkClick();
        QCOMPARE(RegReadString(keys::HardDriveOptions, QStringLiteral("Default Segment Size"), {}),
                 QStringLiteral("Custom"));
        QCOMPARE(RegReadInteger(keys::HardDriveOptions, QStringLiteral("Custom Segment Size"), 0),
                 500);
    }

    // Drive q: is not in the table. The first drive takes its place, and OK makes that replacement
    // permanent by storing a:.
    void missingFloppyDriveSelectsTheFirst()
    {
        RegWriteString(keys::FloppyOptions, QStringLiteral("Floppy Drive"), QStringLiteral("q:"));
        TDlgOptions dlg;
        QCOMPARE(dlg.ComboDefFD->currentIndex(), 0);
        dlg.BtnOkClick();
        QCOMPARE(RegReadString(keys::FloppyOptions, QStringLiteral("Floppy Drive"), {}),
                 QStringLiteral("a:"));
    }

    void storedFloppyDriveIsFoundWithoutRegardToCase()
    {
        RegWriteString(keys::FloppyOptions, QStringLiteral("Floppy Drive"), QStringLiteral("F:"));
        TDlgOptions dlg;
        QCOMPARE(dlg.ComboDefFD->currentText(), QStringLiteral("f:"));
    }

    void noDisketteDriveForcesTheHardDrive()
    {
        // Dropped before the new table is made, so that the two never exist together.
        m_drives.reset();
        m_drives = std::make_unique<TempDriveTable>();
        m_drives->add(QLatin1Char('c'), DriveFixed);
        m_drives->add(QLatin1Char('d'), DriveCdRom);
        // Asks for diskettes although there is no drive for them, which makes the dialog overrule
        // the store.
        RegWriteInteger(keys::GeneralOptions, QStringLiteral("Destination Media"), 0);
        TDlgOptions dlg;
        QCOMPARE(dlg.ComboDefFD->currentText(), QStringLiteral("None Detected"));
        QVERIFY(!dlg.ComboDefFD->isEnabled());
        // The diskette choice is locked as well as unchecked, so the user cannot return to a
        // destination that does not exist.
        QVERIFY(!dlg.OptDestFD->isEnabled());
        QVERIFY(dlg.OptDestHD->isChecked());
        dlg.BtnOkClick();
        // The words None Detected are only for display; the stored drive stays empty.
        QCOMPARE(RegReadString(keys::FloppyOptions, QStringLiteral("Floppy Drive"), {}), QString());
        QCOMPARE(RegReadInteger(keys::GeneralOptions, QStringLiteral("Destination Media"), 0), 1);
    }

    // The grid keeps one row even when no filter is stored, and OK then saves that empty row,
    // which raises the count from 0 to 1.
    void filterCountZeroGivesOneEmptyRow()
    {
        RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 0);
        TDlgOptions dlg;
        QCOMPARE(rowsOf(dlg), QStringList{"|"});
        QVERIFY(!dlg.BtnFilterDown->isEnabled());
        // The current row has no text, so there is nothing that could replace it.
        QVERIFY(!dlg.BtnFilterReplace->isEnabled());
        dlg.BtnOkClick();
        QCOMPARE(RegReadInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 0), 1);
        QCOMPARE(RegReadString(keys::SourceFileOptions, QStringLiteral("Filter1 Type"), {}),
                 QString());
        QCOMPARE(RegReadString(keys::SourceFileOptions, QStringLiteral("Filter1 Extension"), {}),
                 QString());
    }

    // The count decides how many stored filters are read. With 2, the third is neither shown nor
    // deleted, and OK leaves its old text in the store.
    void shorterFilterListLeavesOldValuesAlone()
    {
        RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 2);
        TDlgOptions dlg;
        QCOMPARE(dlg.GridFilters->rowCount(), 2);
        dlg.BtnOkClick();
        QCOMPARE(RegReadString(keys::SourceFileOptions, QStringLiteral("Filter3 Type"), {}),
                 QStringLiteral("EXE Files (*.EXE)"));
    }

    // Each control is set to something other than its default, so a value that OK forgets is found
    // as the old one.
    void okWritesEveryValue()
    {
        TDlgOptions dlg;
        dlg.OptDestHD->setChecked(true);
        dlg.OptSplitDoneMessage->setChecked(true);
        dlg.ChkSplitDoneSound->setChecked(true);
        dlg.TxtSplitDoneSound->setText(QStringLiteral("/sounds/done.wav"));
        dlg.ChkSplit8Dot3->setChecked(true);
        dlg.ChkShowIcons->setChecked(true);
        // The folder does not exist and neither does the destination below; OK stores both as
        // typed, without checking the disk.
        dlg.TxtDefSrcFolder->setText(QStringLiteral("/no/such/source"));
        // Entry 1 is f:, the second removable drive from init().
        dlg.ComboDefFD->setCurrentIndex(1);
        dlg.ChkEraseFD->setChecked(true);
        dlg.OptSplitNextFlash->setChecked(true);
        dlg.ChkSplitNextSound->setChecked(true);
        dlg.TxtSplitNextSound->setText(QStringLiteral("next.wav"));
        dlg.ChkMinSplitFD->setChecked(true);
        dlg.TxtDefDstFolder->setText(QStringLiteral("/no/such/dest"));
        // Entry 2 is 710; the custom size is stored as well, even though Custom is not chosen.
        dlg.ComboSplitSize->setCurrentIndex(2);
        // Above the limit of 1024 on purpose, to see that the corrected number is what gets
        // stored.
        dlg.TxtCustomSize->setText(QStringLiteral("5000"));
        dlg.ChkMinSplitHD->setChecked(true);
        // Shown and clicked with the mouse so that OK really takes the focus, which a direct call
        // of the handler would not do.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.BtnOk, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());

        // The two readers only shorten the checks below. The number reader falls back to -1, which
        // none of the expected values uses.
        auto integer = [](const QString& key, const char* name) {
            return RegReadInteger(key, QLatin1String(name), -1);
        };
        auto text = [](const QString& key, const char* name) {
            return RegReadString(key, QLatin1String(name), QString());
        };
        QCOMPARE(integer(keys::GeneralOptions, "Destination Media"), 1);
        QCOMPARE(integer(keys::GeneralOptions, "Split Finished Notify By"), 1);
        QCOMPARE(integer(keys::GeneralOptions, "Split Finished Play Sound"), 1);
        QCOMPARE(text(keys::GeneralOptions, "Split Finished Sound"),
                 QStringLiteral("/sounds/done.wav"));
        QCOMPARE(integer(keys::GeneralOptions, "Split files in 8.3 format"), 1);
        QCOMPARE(text(keys::SourceFileOptions, "Source Folder"), QStringLiteral("/no/such/source"));
        QCOMPARE(integer(keys::SourceFileOptions, "Show File Icons"), 1);
        QCOMPARE(integer(keys::SourceFileOptions, "Filter Count"), 3);
        QCOMPARE(text(keys::FloppyOptions, "Floppy Drive"), QStringLiteral("f:"));
        QCOMPARE(integer(keys::FloppyOptions, "Erase Diskettes"), 1);
        // 1 is the flash choice that was checked above, the same number that the odd-value test
        // expects for it.
        QCOMPARE(integer(keys::FloppyOptions, "Next Diskette Notify By"), 1);
        QCOMPARE(integer(keys::FloppyOptions, "Next Diskette Play Sound"), 1);
        QCOMPARE(text(keys::FloppyOptions, "Next Diskette Sound"), QStringLiteral("next.wav"));
        QCOMPARE(integer(keys::FloppyOptions, "Minimize While Splitting"), 1);
        QCOMPARE(text(keys::HardDriveOptions, "Destination Folder"),
                 QStringLiteral("/no/such/dest"));
        QCOMPARE(text(keys::HardDriveOptions, "Default Segment Size"), QStringLiteral("710"));
        // The box was corrected when OK took the focus.
        QCOMPARE(integer(keys::HardDriveOptions, "Custom Segment Size"), 1024);
        QCOMPARE(integer(keys::HardDriveOptions, "Minimize While Splitting"), 1);
    }

    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel button") << 0;
        QTest::newRow("Escape key") << 1;
        QTest::newRow("close button") << 2;
    }
    // Whichever way the dialog is left, it must report Rejected and leave the store as it was,
    // byte for byte.
    void cancelWritesNothing()
    {
        QFETCH(int, how);
        TDlgOptions dlg;
        // Taken before the controls are changed, so the comparison at the end covers precisely
        // what the test does.
        const QByteArray before = storeFile();
        // Two empty contents would compare as equal and prove nothing.
        QVERIFY(!before.isEmpty());
        dlg.OptDestHD->setChecked(true);
        dlg.ChkShowIcons->setChecked(true);
        dlg.TxtDefDstFolder->setText(QStringLiteral("/elsewhere"));
        // Clearing changes the grid at once, which shows that filter edits stay inside the dialog
        // until OK.
        dlg.BtnFilterClearClick();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        if (how == 0)
            QTest::mouseClick(dlg.BtnCancel, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(storeFile(), before);
    }

    // An extension may belong to one filter only, since Replace checks the new one against the
    // other rows and refuses a clash.
    void replaceRefusesAnExtensionThatIsTaken()
    {
        MessageLog messages;
        TDlgOptions dlg;
        selectRow(dlg, 1);
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("ZIP"));
        // The description is changed too, so the check of the rows below also shows that a refused
        // Replace does not take over half of the entry.
        dlg.TxtFileType->setText(QStringLiteral("Programs"));
        dlg.TxtFileExt->setText(QStringLiteral("EXE"));
        QTest::mouseClick(dlg.BtnFilterReplace, Qt::LeftButton);
        QCOMPARE(messages.texts,
                 QStringList{"You have already defined a filter for this file extension!"});
        QCOMPARE(messages.kinds.first(), MessageKind::Error);
        QCOMPARE(rowsOf(dlg), (QStringList{"All Files (*.*)|*", "Zip Files (*.ZIP)|ZIP",
                                           "EXE Files (*.EXE)|EXE"}));
        // The refused text stays in the box so that it can be corrected.
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("EXE"));

        // Its own extension is no conflict: the row is updated.
        dlg.TxtFileType->setText(QStringLiteral("Archives"));
        dlg.TxtFileExt->setText(QStringLiteral("ZIP"));
        dlg.BtnFilterReplaceClick();
        // Still one message, the one from the refused attempt, so the second Replace went through
        // quietly.
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(rowsOf(dlg).at(1), QStringLiteral("Archives|ZIP"));
    }

    // The clash check is exact: exe and EXE count as different. The lower case gets in through
    // setText(), since typing into the box produces capitals.
    void replaceComparesExtensionsWithCase()
    {
        MessageLog messages;
        TDlgOptions dlg;
        selectRow(dlg, 1);
        dlg.TxtFileExt->setText(QStringLiteral("exe"));
        dlg.BtnFilterReplaceClick();
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(rowsOf(dlg).at(1), QStringLiteral("Zip Files (*.ZIP)|exe"));
    }

    // New adds an empty row and locks the grid and the other buttons until the row is completed or
    // deleted. Delete is the way back and restores the earlier state.
    void newThenDeleteReturnsToBrowsing()
    {
        TDlgOptions dlg;
        // Starts on the last row, so the test can check that the selection comes back to where it
        // was before New.
        selectRow(dlg, 2);
        QTest::mouseClick(dlg.BtnFilterNew, Qt::LeftButton);
        QVERIFY(dlg.isAddingFilter());
        // The empty row is already in the grid while it is being filled, so the count goes from 3
        // to 4 straight away.
        QCOMPARE(dlg.GridFilters->rowCount(), 4);
        QCOMPARE(dlg.GridFilters->currentRow(), 3);
        QVERIFY(dlg.TxtFileType->text().isEmpty());
        QVERIFY(dlg.TxtFileExt->text().isEmpty());
        // Disabled because both boxes were emptied; typing a type and an extension enables it
        // again.
        QVERIFY(!dlg.BtnFilterReplace->isEnabled());
        QVERIFY(!dlg.BtnFilterNew->isEnabled());
        QVERIFY(!dlg.BtnFilterClear->isEnabled());
        QVERIFY(!dlg.BtnFilterUp->isEnabled());
        QVERIFY(!dlg.BtnFilterDown->isEnabled());
        QVERIFY(!dlg.GridFilters->isEnabled());
        QVERIFY(dlg.BtnFilterDelete->isEnabled());

        // While a filter is being added, Delete removes the unfinished row and not one of the
        // stored filters.
        QTest::mouseClick(dlg.BtnFilterDelete, Qt::LeftButton);
        QVERIFY(!dlg.isAddingFilter());
        QCOMPARE(rowsOf(dlg), (QStringList{"All Files (*.*)|*", "Zip Files (*.ZIP)|ZIP",
                                           "EXE Files (*.EXE)|EXE"}));
        QCOMPARE(dlg.GridFilters->currentRow(), 2);
        QVERIFY(dlg.GridFilters->isEnabled());
        QVERIFY(dlg.BtnFilterNew->isEnabled());
        QVERIFY(dlg.BtnFilterClear->isEnabled());
        QVERIFY(dlg.BtnFilterUp->isEnabled());
        // Row 2 is the last one again, so Down is disabled while Up is available.
        QVERIFY(!dlg.BtnFilterDown->isEnabled());
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("EXE"));
    }

    // Replace finishes an addition too: it fills the empty row and ends the adding state.
    void newThenReplaceAddsTheFilter()
    {
        TDlgOptions dlg;
        dlg.BtnFilterNewClick();
        dlg.TxtFileType->setText(QStringLiteral("Documents"));
        // A type alone is not enough; Replace waits for the extension as well.
        QVERIFY(!dlg.BtnFilterReplace->isEnabled());
        dlg.TxtFileExt->setText(QStringLiteral("DOC"));
        QVERIFY(dlg.BtnFilterReplace->isEnabled());
        dlg.BtnFilterReplaceClick();
        QVERIFY(!dlg.isAddingFilter());
        QVERIFY(dlg.GridFilters->isEnabled());
        QCOMPARE(rowsOf(dlg).last(), QStringLiteral("Documents|DOC"));
        // The new filter is row 3 of 4, the last, so it can move up but not down.
        QVERIFY(dlg.BtnFilterUp->isEnabled());
        QVERIFY(!dlg.BtnFilterDown->isEnabled());
        dlg.BtnOkClick();
        QCOMPARE(RegReadInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 0), 4);
        QCOMPARE(RegReadString(keys::SourceFileOptions, QStringLiteral("Filter4 Extension"), {}),
                 QStringLiteral("DOC"));
    }

    // OK does not wait for an unfinished filter: the empty row counts as the fourth and is stored.
    void newThenOkStoresTheEmptyRow()
    {
        TDlgOptions dlg;
        dlg.BtnFilterNewClick();
        dlg.BtnOkClick();
        QCOMPARE(RegReadInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 0), 4);
        // The fallback x tells a stored empty text from a value that was never written.
        QCOMPARE(RegReadString(keys::SourceFileOptions, QStringLiteral("Filter4 Type"),
                               QStringLiteral("x")),
                 QString());
    }

    // When the last filter goes, the standard one for all files takes its place, whether Delete or
    // Clear removed it. The list therefore keeps at least one usable filter.
    void deleteAndClearNeverLeaveTheListEmpty()
    {
        RegWriteInteger(keys::SourceFileOptions, QStringLiteral("Filter Count"), 1);
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter1 Type"),
                       QStringLiteral("Zips"));
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Filter1 Extension"),
                       QStringLiteral("ZIP"));
        TDlgOptions dlg;
        // The only filter here is Zips, so the row left afterwards cannot be the old one.
        dlg.BtnFilterDeleteClick();
        QCOMPARE(rowsOf(dlg), QStringList{"All Files (*.*)|*"});

        for (int i = 0; i < 4; ++i) {
            dlg.BtnFilterNewClick();
            dlg.TxtFileType->setText(QStringLiteral("Type %1").arg(i));
            // The extensions T0 to T3 are all different, because a repeated one would be refused
            // and leave the dialog in its adding state.
            dlg.TxtFileExt->setText(QStringLiteral("T%1").arg(i));
            dlg.BtnFilterReplaceClick();
        }
        // The standard filter plus the four added ones.
        QCOMPARE(dlg.GridFilters->rowCount(), 5);
        dlg.BtnFilterClearClick();
        QCOMPARE(rowsOf(dlg), QStringList{"All Files (*.*)|*"});
        QCOMPARE(dlg.TxtFileType->text(), QStringLiteral("All Files (*.*)"));
        QVERIFY(!dlg.BtnFilterUp->isEnabled());
        QVERIFY(!dlg.BtnFilterDown->isEnabled());
    }

    // After a deletion the current row keeps its number as long as that row exists. Deleting row 1
    // of 3 leaves row 1, now EXE and the last; deleting that one moves the selection to row 0.
    void deletingTheLastRowMakesTheNewLastCurrent()
    {
        TDlgOptions dlg;
        selectRow(dlg, 1);
        dlg.BtnFilterDeleteClick();
        QCOMPARE(rowsOf(dlg), (QStringList{"All Files (*.*)|*", "EXE Files (*.EXE)|EXE"}));
        QCOMPARE(dlg.GridFilters->currentRow(), 1);
        dlg.BtnFilterDeleteClick();
        QCOMPARE(rowsOf(dlg), QStringList{"All Files (*.*)|*"});
        QCOMPARE(dlg.GridFilters->currentRow(), 0);
    }

    // The selection travels with the filter, so repeated clicks keep moving the same one: All
    // Files goes from row 0 down to 2 and back again.
    void moveUpAndDownCarryTheFilter()
    {
        TDlgOptions dlg;
        selectRow(dlg, 0);
        QTest::mouseClick(dlg.BtnFilterDown, Qt::LeftButton);
        QCOMPARE(rowsOf(dlg), (QStringList{"Zip Files (*.ZIP)|ZIP", "All Files (*.*)|*",
                                           "EXE Files (*.EXE)|EXE"}));
        QCOMPARE(dlg.GridFilters->currentRow(), 1);
        // The edit boxes still show the moved filter and not the one that took its old place.
        QCOMPARE(dlg.TxtFileType->text(), QStringLiteral("All Files (*.*)"));
        QVERIFY(dlg.BtnFilterUp->isEnabled());
        QVERIFY(dlg.BtnFilterDown->isEnabled());
        dlg.BtnFilterDownClick();
        QCOMPARE(dlg.GridFilters->currentRow(), 2);
        QVERIFY(!dlg.BtnFilterDown->isEnabled());
        dlg.BtnFilterUpClick();
        dlg.BtnFilterUpClick();
        QCOMPARE(rowsOf(dlg), (QStringList{"All Files (*.*)|*", "Zip Files (*.ZIP)|ZIP",
                                           "EXE Files (*.EXE)|EXE"}));
        QVERIFY(!dlg.BtnFilterUp->isEnabled());
    }

    // The edit boxes sit under the grid's columns and are measured from them. When the scroll bar
    // appears, the first column gives up the space while the second keeps the width of its
    // heading.
    void gridLayoutFollowsItsScrollBar()
    {
        TDlgOptions dlg;
        const int withoutBar = dlg.GridFilters->columnWidth(0);
        QCOMPARE(dlg.TxtFileType->width(), withoutBar + 2);
        // One free pixel lies between the two boxes.
        QCOMPARE(dlg.TxtFileExt->x(), dlg.TxtFileType->x() + dlg.TxtFileType->width() + 1);
        // The width is measured from the heading with a space on either side, although the heading
        // itself is shown without them.
        QCOMPARE(dlg.GridFilters->columnWidth(1),
                 dlg.fontMetrics().horizontalAdvance(QStringLiteral(" Extension ")));
        dlg.BtnFilterNewClick(); // four rows no longer fit: the scroll bar comes
        QVERIFY(dlg.GridFilters->columnWidth(0) < withoutBar);
        dlg.BtnFilterDeleteClick();
        QCOMPARE(dlg.GridFilters->columnWidth(0), withoutBar);
    }

    // Characters that cannot be part of an extension are dropped while typing, letters become
    // capitals and the length stops at three.
    void extensionBoxTakesCapitalsOnly()
    {
        TDlgOptions dlg;
        dlg.show();
        // The box starts with the * of the first filter, which would use up one of the three
        // places.
        dlg.TxtFileExt->clear();
        // The point, the colon and the slash are dropped, so six keys leave three letters.
        QTest::keyClicks(dlg.TxtFileExt, QStringLiteral("e.x:/e"));
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("EXE"));
        QTest::keyClicks(dlg.TxtFileExt, QStringLiteral("z"));
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("EXE"));
        dlg.TxtFileExt->clear();
        // The star, digits and the underscore are accepted.
        QTest::keyClicks(dlg.TxtFileExt, QStringLiteral("*1_"));
        QCOMPARE(dlg.TxtFileExt->text(), QStringLiteral("*1_"));
    }

    void customSizeBoxTakesDigitsOnly()
    {
        int beeps = 0;
        // Counts the warning beeps in place of hearing them. The counter is a local variable, so
        // cleanup() has to remove the hook.
        setWarningBeepHook([&beeps] { ++beeps; });
        // The custom box is enabled only for this choice, and a disabled box would not take the
        // keys.
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Default Segment Size"),
                       QStringLiteral("Custom"));
        TDlgOptions dlg;
        dlg.show();
        dlg.TxtCustomSize->clear();
        QTest::keyClicks(dlg.TxtCustomSize, QStringLiteral("1a2-3"));
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("123"));
        // One beep each for the a and the minus sign; the digits pass without a sound.
        QCOMPARE(beeps, 2);
        QTest::keyClick(dlg.TxtCustomSize, Qt::Key_Backspace);
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("12"));
        // The box holds four characters: 3 and 4 complete 1234 and the 5 is dropped. A digit too
        // many is no wrong key, so the beep count stays at 2.
        QTest::keyClicks(dlg.TxtCustomSize, QStringLiteral("345"));
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("1234"));
        QCOMPARE(beeps, 2);
    }

    // Control characters are keys like any other there: Enter and Ctrl+V
    // beep and are discarded, and no other way pastes anything but digits.
    void customSizeBoxRefusesControlKeysAndPastes_data()
    {
        // The key presses as the X server's keyboard gives them.
        QTest::addColumn<int>("key");
        // Stored as int for the data table and turned back into modifier flags when the event is
        // built.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        // With Ctrl held, a letter key carries a control character as its text: 0x16 for V and,
        // further down, 0x18 for X.
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16";
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r";
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << "\x18";
    }
    // Two routes into the box are tried. A control key is refused with a beep, while a paste from
    // the menu is filtered without one.
    void customSizeBoxRefusesControlKeysAndPastes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        int beeps = 0;
        setWarningBeepHook([&beeps] { ++beeps; });
        RegWriteString(keys::HardDriveOptions, QStringLiteral("Default Segment Size"),
                       QStringLiteral("Custom"));
        TDlgOptions dlg;
        dlg.show();
        // The dialog must really be on screen, since the test also checks that Enter does not
        // close it.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.TxtCustomSize->setText(QStringLiteral("12"));
        dlg.TxtCustomSize->setFocus();
        // The letter makes a paste recognisable: if Ctrl+V got through, the text could not stay 12
        // unless the content was refused.
        QGuiApplication::clipboard()->setText(QStringLiteral("3a"));
        // Built by hand so that the event carries exactly the text given in the data row.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCoreApplication::sendEvent(dlg.TxtCustomSize, &press);
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("12"));
        QCOMPARE(beeps, 1);
        // Enter would normally press a dialog's default button; being refused in the box, it
        // leaves the dialog open and without a result.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), 0);

        // The context menu's Paste: non-digits are kept out, silently.
        dlg.TxtCustomSize->end(false);
        dlg.TxtCustomSize->paste();
        // The paste is refused as a whole: the 3 in "3a" is not kept either.
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("12"));
        QGuiApplication::clipboard()->setText(QStringLiteral("3"));
        dlg.TxtCustomSize->paste();
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("123"));
        // Moving about the box types nothing and is no refused key.
        QTest::keyClick(dlg.TxtCustomSize, Qt::Key_Left);
        // Left moves the cursor before the 3 and Delete removes it, which gives 12 again with the
        // beep count unchanged.
        QTest::keyClick(dlg.TxtCustomSize, Qt::Key_Delete);
        QCOMPARE(dlg.TxtCustomSize->text(), QStringLiteral("12"));
        QCOMPARE(beeps, 1);
    }

    // The allowed range is 1 to 1024. Empty text, zeros and letters become 1, 5000 becomes 1024,
    // and the two limits stay as they are.
    void customSizeIsCorrectedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("corrected");
        QTest::newRow("empty") << ""
                               << "1";
        QTest::newRow("0") << "0"
                           << "1";
        QTest::newRow("0000") << "0000"
                              << "1";
        QTest::newRow("5000") << "5000"
                              << "1024";
        QTest::newRow("1024") << "1024"
                              << "1024";
        QTest::newRow("1") << "1"
                           << "1";
        QTest::newRow("pasted letters") << "ab"
                                        << "1";
    }
    void customSizeIsCorrectedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        TDlgOptions dlg;
        // Setting the text does not correct it; that happens when the box is left, which the next
        // line brings about.
        dlg.TxtCustomSize->setText(typed);
        leave(dlg.TxtCustomSize);
        QCOMPARE(dlg.TxtCustomSize->text(), corrected);
    }

    // Entry 4 is Custom. Choosing it enables the box at once, and any step away, here to entry 3,
    // disables it again.
    void customSizeBoxFollowsTheSizeList()
    {
        TDlgOptions dlg;
        dlg.ComboSplitSize->setCurrentIndex(4);
        QVERIFY(dlg.TxtCustomSize->isEnabled());
        dlg.ComboSplitSize->setCurrentIndex(3);
        QVERIFY(!dlg.TxtCustomSize->isEnabled());
    }

    void soundBoxesFollowTheirCheckBoxesAndPicker()
    {
        TDlgOptions dlg;
        dlg.ChkSplitDoneSound->setChecked(true);
        QVERIFY(dlg.TxtSplitDoneSound->isEnabled());
        dlg.ChkSplitNextSound->setChecked(true);
        QVERIFY(dlg.TxtSplitNextSound->isEnabled());
        dlg.ChkSplitNextSound->setChecked(false);
        QVERIFY(!dlg.TxtSplitNextSound->isEnabled());

        // The picker must be a child of the dialog under this name and the same object that the
        // member points to.
        QCOMPARE(dlg.findChild<OpenFileDialog*>("OpenDlg"), dlg.OpenDlg);
        QCOMPARE(dlg.OpenDlg->DefaultExt, QStringLiteral("WAV"));
        QCOMPARE(OpenFileDialog::nameFilters(dlg.OpenDlg->Filter),
                 QStringList{QStringLiteral("Sound Files (*.WAV *.wav)")});

        // Prepares the answer, so the click below returns at once without a real file dialog
        // waiting for the user.
        OpenFileDialog::answerNext(QStringLiteral("/usr/share/sounds/bell.wav"));
        QTest::mouseClick(dlg.TxtSplitDoneSound->button(), Qt::LeftButton);
        // The answer has been used up, which proves that the button did open the picker.
        QVERIFY(!OpenFileDialog::answerPending());
        QCOMPARE(dlg.TxtSplitDoneSound->text(), QStringLiteral("/usr/share/sounds/bell.wav"));
        QCOMPARE(OpenFileDialog::lastShownTitle(), QStringLiteral("Select Sound File"));
        // The picker starts in the sounds folder if the machine has one and in the system folder
        // otherwise, so the expected folder is worked out at run time.
        const QString sounds = GetWindowsDir() + QStringLiteral("sounds");
        QCOMPARE(OpenFileDialog::lastShownFolder(),
                 QDir(sounds).exists() ? sounds + "/" : GetWindowsDir());

        // Cancelled: the box keeps its text.
        OpenFileDialog::answerNext(QString());
        dlg.TxtSplitDoneSoundButtonClick();
        QCOMPARE(dlg.TxtSplitDoneSound->text(), QStringLiteral("/usr/share/sounds/bell.wav"));
        OpenFileDialog::answerNext(QStringLiteral("/tmp/next.wav"));
        // Both sound boxes share the one picker, but the chosen name goes to the box whose button
        // was used.
        dlg.TxtSplitNextSoundButtonClick();
        QCOMPARE(dlg.TxtSplitNextSound->text(), QStringLiteral("/tmp/next.wav"));
    }

    void folderBoxesTakeTheSelectedFolder_data()
    {
        QTest::addColumn<bool>("source");
        QTest::addColumn<QString>("caption");
        QTest::newRow("source") << true << "Select Source Folder:";
        QTest::newRow("destination") << false << "Select Destination Folder:";
    }
    void folderBoxesTakeTheSelectedFolder()
    {
        QFETCH(bool, source);
        QFETCH(QString, caption);
        TDlgOptions dlg;
        // The two folder boxes behave alike and differ in the caption, so one test serves both.
        ButtonEdit* box = source ? dlg.TxtDefSrcFolder : dlg.TxtDefDstFolder;
        box->setText(QStringLiteral("before"));
        QString shownCaption;
        // Queued before the click, because the click does not return until the folder dialog has
        // been closed.
        whenModalShows<TDlgSelDir>([&shownCaption](TDlgSelDir* folders) {
            shownCaption = folders->windowTitle();
            folders->BtnCancel->click();
        });
        box->button()->click();
        QCOMPARE(shownCaption, caption);
        // Cancel keeps even a text that is no existing folder.
        QCOMPARE(box->text(), QStringLiteral("before"));

        // OK is pressed without choosing anything, so the result is the folder the dialog opened
        // with, the root of c:.
        whenModalShows<TDlgSelDir>([](TDlgSelDir* folders) { folders->BtnOk->click(); });
        box->button()->click();
        QCOMPARE(box->text(), m_c);
    }

    // A control without a number of its own takes that of the group around it, as the radio button
    // and the label in GrpDefDest do. 0 means that neither the control nor its surroundings have
    // one.
    void controlsCarryTheirHelpNumbers_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("number");
        QTest::newRow("destination group") << "GrpDefDest" << 2001;
        QTest::newRow("radio button inside it") << "OptDestHD" << 2001;
        QTest::newRow("label inside it") << "LblDefDestMedia" << 2001;
        QTest::newRow("done sound") << "TxtSplitDoneSound" << 2005;
        QTest::newRow("recovery data") << "ChkRecovery" << 2012;
        QTest::newRow("recovery data's number") << "SpnRecovery" << 2012;
        QTest::newRow("grid") << "GridFilters" << 2103;
        QTest::newRow("move down") << "BtnFilterDown" << 2111;
        QTest::newRow("floppy drive") << "ComboDefFD" << 2201;
        QTest::newRow("flash") << "OptSplitNextFlash" << 2204;
        QTest::newRow("custom size") << "TxtCustomSize" << 2303;
        QTest::newRow("help button") << "BtnHelp" << 2902;
        QTest::newRow("label without help") << "LblDefFD" << 0;
        QTest::newRow("filters group without help") << "GrpFilters" << 0;
    }
    void controlsCarryTheirHelpNumbers()
    {
        QFETCH(QString, control);
        QFETCH(int, number);
        TDlgOptions dlg;
        auto* widget = dlg.findChild<QWidget*>(control);
        QVERIFY(widget);
        QCOMPARE(ContextHelp::numberOf(widget), number);
        // Only a control that carries the number itself must have a help text; one that takes it
        // from its group is left out of this check.
        if (number != 0 && widget->property("helpContext").toInt() == number)
            QVERIFY(!widget->whatsThis().isEmpty());
    }

    void helpButtonAndF1OpenTheContents()
    {
        TDlgOptions dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::mouseClick(dlg.BtnHelp, Qt::LeftButton);
        // The window function can return null, so it is tested before its result is used.
        QTRY_VERIFY(HelpFile::window() && HelpFile::window()->isVisible());
        HelpFile::window()->close();
        // Waits until the first help window is gone; otherwise it could satisfy the check after
        // F1.
        QTRY_VERIFY(!HelpFile::window());
        // The help window took the activation, and the F1 shortcut works only in the active
        // window.
        dlg.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(dlg.TxtFileType, Qt::Key_F1);
        QTRY_VERIFY(HelpFile::window() && HelpFile::window()->isVisible());
        HelpFile::window()->close();
    }

    // Goes through the whole round: the main window opens the dialog, reads the store again after
    // OK, and plans the split of the file that was already chosen.
    void optionsCommandAppliesTheSettingsAndPlansTheFileAgain()
    {
        const QString src = m_c + "/src";
        TempDriveTable::makeFolder(src);
        // Three times 1048576 bytes, large enough that a different segment size gives a different
        // number of segments.
        QVERIFY(testfiles::write(src + "/Data.bin", testfiles::pattern(3 * 1048576)));
        RegWriteString(keys::SourceFileOptions, QStringLiteral("Source Folder"), src);
        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectSourceFile(src + "/Data.bin");
        QCOMPARE(window.LblSegCnt->text(), QStringLiteral("3"));

        // The answer is queued first, since the options command blocks until the dialog closes.
        whenModalShows<TDlgOptions>([](TDlgOptions* dlg) {
            dlg->ChkShowIcons->setChecked(true);
            dlg->OptDestHD->setChecked(true);
            dlg->ComboSplitSize->setCurrentIndex(2);
            dlg->BtnOk->click();
        });
        QTest::mouseClick(window.ToolBtnOptions, Qt::LeftButton);
        QVERIFY(window.ToolBtnShowIcons->isChecked());
        QCOMPARE(window.PageDest->currentWidget(), window.TabDestHD);
        QCOMPARE(window.ComboSegment->currentText(), QStringLiteral("710"));
        // Loading the settings again must not lose the chosen file, neither in the name box nor in
        // the list.
        QCOMPARE(window.TxtFileName->text(), QStringLiteral("Data.bin"));
        QCOMPARE(window.FileListSource->selectedFileName(), QStringLiteral("Data.bin"));
        // In units of 1024 bytes the file is 3072 long; 3072 / 710 is about 4.3, and the started
        // segment makes it 5. The count was 3 before, so the plan was really made again.
        QCOMPARE(window.LblSegCnt->text(), QStringLiteral("5"));
        QVERIFY(window.ToolBtnSplit->isEnabled());

        // Cancelled: nothing changes.
        whenModalShows<TDlgOptions>([](TDlgOptions* dlg) {
            // Changes a setting before cancelling, so that the hard drive page staying in front
            // proves the change was dropped.
            dlg->OptDestFD->setChecked(true);
            dlg->BtnCancel->click();
        });
        // The menu item is used this time, so both ways to the dialog are covered.
        window.MnuFileOptions->trigger();
        QCOMPARE(window.PageDest->currentWidget(), window.TabDestHD);
        QCOMPARE(window.TxtFileName->text(), QStringLiteral("Data.bin"));
    }

    // The options dialog and the folder selection dialog open centred on the
    // free area of the screen, wherever the window they belong to stands.
    void dialogsOpenCentredOnTheScreen_data()
    {
        // The column holds the object name of the dialog, which also serves to check that the
        // right one was seen.
        QTest::addColumn<QString>("dialog");
        QTest::newRow("options dialog") << "DlgOptions";
        QTest::newRow("folder selection dialog") << "DlgSelDir";
    }
    void dialogsOpenCentredOnTheScreen()
    {
        QFETCH(QString, dialog);
        TFrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // With the main window in the corner, a dialog centred on its parent would miss the middle
        // of the screen.
        window.move(0, 0);
        // A window manager may move the window a little later, so the test waits until it has
        // arrived.
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(0, 0));

        QString shown;
        QPoint centre;
        QPoint screenCentre;
        // The position has to be read while the dialog is open, so it is copied out here and
        // judged after the dialog has gone.
        whenModalShows<QDialog>([&](QDialog* dlg) {
            shown = dlg->objectName();
            centre = dlg->frameGeometry().center();
            // This is the real screen's free area; the size injected in init() plays no part in
            // the comparison.
            screenCentre = dlg->screen()->availableGeometry().center();
            dlg->reject();
        });
        if (dialog == QLatin1String("DlgOptions")) {
            window.MnuFileOptions->trigger();
        } else {
            // The folder dialog is opened directly, with the main window as its parent, to give it
            // the same chance to follow the parent's position.
            TDlgSelDir folders(&window);
            folders.exec();
        }
        // If the wait had caught no dialog or another one, the two points would mean nothing, so
        // the name is checked first.
        QCOMPARE(shown, dialog);
        // Two pixels either way are allowed for rounding when the sizes are halved, and the
        // message gives both centres if the distance is larger.
        QVERIFY2(qAbs(centre.x() - screenCentre.x()) <= 2 &&
                     qAbs(centre.y() - screenCentre.y()) <= 2,
                 qPrintable(QStringLiteral("frame centre %1,%2; screen centre %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(screenCentre.x())
                                .arg(screenCentre.y())));
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "test_options_dialog.moc"
