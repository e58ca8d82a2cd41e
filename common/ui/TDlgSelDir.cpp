/*
 * Lets the user pick a folder with a drive list above a folder list, laid out at fixed positions.
 * Choosing a drive opens its root in the folder list, and OK copies the open folder into the
 * shared SelectedFolder(). The signals are connected before FormCreate() runs, because selecting
 * the first drive there relies on ComboDriveChange() to fill the folder list and enable OK.
 */
#include "ui/TDlgSelDir.h"

#include "ui/AccessibleNames.h"
#include "ui/DriveComboBox.h"
#include "drives/Drives.h"
#include "ui/FolderListBox.h"
#include "host/MessageBoxes.h"
#include "ui/ScreenCentre.h"
#include "ui/SelectedFolder.h"

#include <QFrame>
#include <QPushButton>

namespace pellam {

TDlgSelDir::TDlgSelDir(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSelDir"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(208, 255);

    PnlMain = new QFrame(this);
    PnlMain->setObjectName(QStringLiteral("PnlMain"));
    PnlMain->setGeometry(0, 0, 208, 255);
    BorderMain = new QFrame(PnlMain);
    BorderMain->setObjectName(QStringLiteral("BorderMain"));
    BorderMain->setFrameShape(QFrame::StyledPanel);
    BorderMain->setFrameShadow(QFrame::Sunken);
    BorderMain->setGeometry(4, 4, 200, 247);

    ComboDrive = new DriveComboBox(PnlMain);
    ComboDrive->setObjectName(QStringLiteral("ComboDrive"));
    ComboDrive->setGeometry(14, 16, 180, 22);

    DirFolder = new FolderListBox(PnlMain);
    DirFolder->setObjectName(QStringLiteral("DirFolder"));
    DirFolder->setGeometry(14, 43, 180, 164);
    DirFolder->setItemHeight(17);
    nameAfterCaption(DirFolder, tr("Folder"));

    BtnOk = new QPushButton(tr("OK"), PnlMain);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(14, 216, 75, 25);
    // Keeps Enter in one of the lists from pressing this button.
    BtnOk->setAutoDefault(false);

    BtnCancel = new QPushButton(tr("Cancel"), PnlMain);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(119, 216, 75, 25);
    BtnCancel->setAutoDefault(false);

    connect(ComboDrive, &DriveComboBox::driveChanged, this, &TDlgSelDir::ComboDriveChange);
    connect(BtnOk, &QPushButton::clicked, this, &TDlgSelDir::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    nameUnnamedControls(this);
    FormCreate();
}

void TDlgSelDir::showEvent(QShowEvent* event)
{
    // Moved first, because QDialog::showEvent() places a dialog over its parent only if it has not
    // been moved yet.
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TDlgSelDir::FormCreate()
{
    ComboDrive->clearSelection();
    ComboDrive->removeEntriesIf(
        [](QChar, int type) { return type == DriveRemovable || type == DriveCdRom; });
    // Stays disabled when no drive is left in the list; otherwise ComboDriveChange() enables it
    // once a root has opened.
    BtnOk->setEnabled(false);
    if (ComboDrive->count() > 0)
        ComboDrive->setDrive(ComboDrive->letterAt(0));
    DirFolder->setFocus();
}

// Suppose C is open and D cannot be read. m_lastDrive is still C, so C is selected again, the
// nested call reopens it and returns, and then the message names D. A failing drive that is itself
// the last good one is not selected again, which would repeat the failure without end.
void TDlgSelDir::ComboDriveChange()
{
    const QChar letter = ComboDrive->drive();
    const std::optional<Drive> drive = Drives::byLetter(letter);
    if (drive && DirFolder->setDirectory(drive->root)) {
        // Recorded only after the root has opened, so the fallback is a drive that could be read.
        m_lastDrive = letter;
        BtnOk->setEnabled(true);
        return;
    }
    // The drive cannot be read: go back to the one shown before (which
    // runs this handler again for it), then say which drive failed.
    if (!m_lastDrive.isNull() && m_lastDrive != letter)
        ComboDrive->setDrive(m_lastDrive);
    else
        BtnOk->setEnabled(!DirFolder->directory().isEmpty());
    // The local letter still names the failed drive, although the list may already show another.
    ShowError(QString(letter) + QStringLiteral(":\\ is not accessible.\n"));
}

void TDlgSelDir::BtnOkClick()
{
    if (DirFolder->directory().isEmpty())
        return;
    // Stored before accept(), since the caller reads it as soon as the dialog ends.
    SelectedFolder() = DirFolder->directory();
    accept();
}

} // namespace pellam
