#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

namespace pellam {

class DriveComboBox;
class FolderListBox;

// The folder selection dialog of both options dialogs: a drive list of the
// fixed, network and RAM drives and a folder list. It starts at the root of
// the first listed drive. OK puts the folder that is open in the folder list
// (not a line that is only highlighted) into SelectedFolder() and ends with
// QDialog::Accepted (1); Cancel, Escape and the close button end with
// QDialog::Rejected and leave SelectedFolder() as it was.
//
// The folder is a native path with no "/" at the end; the root of a drive
// is its root folder as the drive table gives it ("/" or "/mnt/data"), so
// only the root "/" ends in "/". Who appends a file name adds the "/"
// unless the folder ends in one already.
//
// A drive whose root cannot be read is refused: the drive shown before is
// selected again and ShowError names the drive. While no folder is open
// (no drive could be read) OK is disabled.
class TDlgSelDir : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgSelDir(QWidget* parent = nullptr);

    DriveComboBox* ComboDrive;
    FolderListBox* DirFolder;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

protected:
    // Opens centred on the screen, not over the dialog that asks for it.
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void ComboDriveChange();
    void BtnOkClick();

    QFrame* PnlMain;
    QFrame* BorderMain;
    QChar m_lastDrive;
};

} // namespace pellam
