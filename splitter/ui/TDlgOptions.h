#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace pellam {
class ButtonEdit;
class DriveComboBox;
class OpenFileDialog;
} // namespace pellam

namespace kardel {

// The splitter's options dialog, "Kardel Options": four pages that show the
// stored settings, an editor for the list of file selection filters, and OK,
// which writes every value back, or Cancel, which writes nothing.
class TDlgOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgOptions(QWidget* parent = nullptr);

    QFrame* PnlMain;
    QFrame* BorderMain;
    QTabWidget* PgeOptions;

    QWidget* TabSheetGeneral;
    QGroupBox* GrpDefDest;
    QLabel* LblDefDestMedia;
    QRadioButton* OptDestFD;
    QRadioButton* OptDestHD;
    QGroupBox* GrpSplitDone;
    QRadioButton* OptSplitDoneNothing;
    QRadioButton* OptSplitDoneMessage;
    QCheckBox* ChkSplitDoneSound;
    pellam::ButtonEdit* TxtSplitDoneSound;
    QCheckBox* ChkSplit8Dot3;
    QCheckBox* ChkShowIcons;
    QCheckBox* ChkFlushSegments; // opt-in: flush each segment, not each block
    QCheckBox* ChkDigests;       // opt-in: digest lines in the info file
    // Opt-in: recovery data for folder splits, read as one sentence: "Add
    // recovery data for [N] lost pieces".
    QCheckBox* ChkRecovery;
    QSpinBox* SpnRecovery;
    QLabel* LblRecovery;

    QWidget* TabSheetSrc;
    QLabel* LblDefSourceFolder;
    pellam::ButtonEdit* TxtDefSrcFolder;
    QGroupBox* GrpFilters;
    QTableWidget* GridFilters;
    QLineEdit* TxtFileType;
    QLineEdit* TxtFileExt;
    QPushButton* BtnFilterNew;
    QPushButton* BtnFilterReplace;
    QPushButton* BtnFilterDelete;
    QPushButton* BtnFilterClear;
    QPushButton* BtnFilterUp;
    QPushButton* BtnFilterDown;

    QWidget* TabSheetFD;
    QLabel* LblDefFD;
    pellam::DriveComboBox* ComboDefFD;
    QCheckBox* ChkEraseFD;
    QGroupBox* GrpSplitNext;
    QRadioButton* OptSplitNextMessage;
    QRadioButton* OptSplitNextFlash;
    QCheckBox* ChkSplitNextSound;
    pellam::ButtonEdit* TxtSplitNextSound;
    QCheckBox* ChkMinSplitFD;

    QWidget* TabSheetHD;
    QLabel* LblDefDstFolder;
    pellam::ButtonEdit* TxtDefDstFolder;
    QLabel* LblDefSegSize;
    QComboBox* ComboSplitSize;
    QLabel* LblCustomSize;
    QLineEdit* TxtCustomSize;
    QCheckBox* ChkMinSplitHD;
    QCheckBox* ChkLargeSegments; // opt-in: custom sizes above 1024 KB

    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnHelp;

    // The sound-file picker shared by both sound boxes.
    pellam::OpenFileDialog* OpenDlg;

    // Whether the filter editor is adding a new row (after New, until
    // Replace or Delete).
    bool isAddingFilter() const { return m_adding; }

    // Handlers.
    void FormCreate();
    void LayoutFilterGrid();
    void GridFiltersClick();
    void CheckFilter();
    void BtnFilterNewClick();
    void BtnFilterReplaceClick();
    void BtnFilterDeleteClick();
    void BtnFilterClearClick();
    void BtnFilterUpClick();
    void BtnFilterDownClick();
    void TxtCustomSizeExit();
    void ComboSplitSizeChange();
    void ChkLargeSegmentsClick();
    void ChkRecoveryClick();
    void ChkSplitDoneSoundClick();
    void ChkSplitNextSoundClick();
    void TxtSplitDoneSoundButtonClick();
    void TxtSplitNextSoundButtonClick();
    void TxtDefSrcFolderButtonClick();
    void TxtDefDstFolderButtonClick();
    void BtnOkClick();
    void BtnHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createGeneralPage();
    void createSourcePage();
    void createFloppyPage();
    void createHardDrivePage();
    // The parts of FormCreate: the lists and the sound picker made ready,
    // then the stored values shown on the general and source pages, the
    // floppy page and the hard-drive page.
    void prepareControls();
    void loadGeneralPage();
    void loadDiskettePage();
    void loadHardDrivePage();
    // Puts the recovery row's number and its ending right after its check
    // box, as wide as the captions came out.
    void layoutRecoveryRow();
    void assignHelpNumbers();
    void connectHandlers();
    // Key filters: true when the key was handled here (changed or dropped).
    bool TxtFileExtKeyPress(QKeyEvent* key);
    bool TxtCustomSizeKeyPress(QKeyEvent* key);
    void setFilterRowCount(int rows);
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    void setBrowsing();
    void setMoveButtons();
    void chooseFolder(pellam::ButtonEdit* box, const QString& caption);
    void chooseSound(pellam::ButtonEdit* box);

    bool m_adding = false;
};

} // namespace kardel
