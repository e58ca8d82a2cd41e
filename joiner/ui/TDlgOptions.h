#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace pellam {
class ButtonEdit;
class DriveComboBox;
class OpenFileDialog;
} // namespace pellam

namespace tovrin {

// "Tovrin Options": the default source medium, floppy drive and folders,
// minimising while joining, and how the user is told that the next diskette
// is needed and that a join has finished. Every opening reads the settings
// afresh; OK writes them all, Cancel (Esc, the close button) writes nothing.
class TDlgOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgOptions(QWidget* parent = nullptr);

    // The folder the sound picker starts in: the sound folder of the
    // system's data folder when there is one, else the data folder itself.
    static QString soundFolderIn(const QString& windowsDir);

    QFrame* PnlMain;
    QTabWidget* PgeOptions;
    QWidget* TabSheetGeneral;
    QWidget* TabSheetFD;

    QGroupBox* GrpSource;
    QRadioButton* OptFD;
    pellam::DriveComboBox* ComboFD;
    QRadioButton* OptHD;
    pellam::ButtonEdit* TxtDefSrcFolder;
    QLabel* LblDefDstFolder;
    pellam::ButtonEdit* TxtDefDstFolder;
    QCheckBox* ChkMinJoin;
    QCheckBox* ChkFlushSegments; // opt-in: flush each segment, not each block

    QGroupBox* GrpJoinNext;
    QRadioButton* OptJoinNextMessage;
    QRadioButton* OptJoinNextFlash;
    QCheckBox* ChkJoinNextSound;
    pellam::ButtonEdit* TxtJoinNextSound;
    QGroupBox* GrpJoinDone;
    QRadioButton* OptJoinDoneNothing;
    QRadioButton* OptJoinDoneMessage;
    QCheckBox* ChkJoinDoneSound;
    pellam::ButtonEdit* TxtJoinDoneSound;

    QPushButton* BtnOk;
    QPushButton* BtnCancel;
    QPushButton* BtnHelp;

    pellam::OpenFileDialog* OpenDlg;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildGeneralPage();
    void buildNotificationPage();
    void assignHelpNumbers();

    void FormCreate();
    void ChkJoinNextSoundClick();
    void ChkJoinDoneSoundClick();
    void TxtDefSrcFolderButtonClick();
    void TxtDefDstFolderButtonClick();
    void TxtJoinNextSoundButtonClick();
    void TxtJoinDoneSoundButtonClick();
    void BtnOkClick();
    void BtnHelpClick();

    void pickFolder(pellam::ButtonEdit* edit, const QString& caption);
    void pickSound(pellam::ButtonEdit* edit);
};

} // namespace tovrin
