// The source and destination lists of the main window: drive, folder and
// file changes, the Scan of a diskette, the free space of the destination,
// and the selection of an info file.

#include "joiner/ui/TFrmMain.h"

#include "ui/MainWindowHost.h"

#include "ui/DriveComboBox.h"
#include "drives/Drives.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "host/MessageBoxes.h"
#include "setformat/ShortNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace pellam;

namespace tovrin {

namespace {

QString notAccessibleMessage(QChar drive)
{
    return (drive.isNull() ? QString() : QString(drive)) +
           QStringLiteral(":\\ is not accessible.") + QLatin1Char('\n');
}

const qint64 kTwoGigabytes = qint64(1) << 31;

bool sameFolder(const QString& a, const QString& b)
{
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    if (ia.exists() && ib.exists())
        return ia.canonicalFilePath() == ib.canonicalFilePath();
    return QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath());
}

} // namespace

QString TFrmMain::rootOf(QChar drive)
{
    const std::optional<Drive> d = drive.isNull() ? std::nullopt : Drives::byLetter(drive);
    return d ? d->root : QString();
}

QChar TFrmMain::firstReadableDrive(const DriveComboBox* list)
{
    for (int i = 0; i < list->count(); ++i) {
        const QChar letter = list->letterAt(i);
        if (!letter.isNull() && FolderListBox::isReadableFolder(rootOf(letter)))
            return letter;
    }
    return list->count() > 0 ? list->letterAt(0) : QChar();
}

void TFrmMain::ResetSelection()
{
    m_selection = SetSelection();
    TotalSize = 0;
    TxtFileName->clear();
    LblFSizeData->setText(tr("No File Selected"));
    LblSegData->setText(tr("None"));
    SBJoin->setEnabled(false);
    MnuFileJoin->setEnabled(false);
}

void TFrmMain::showSelection(const SetSelection& selection)
{
    m_selection = selection;
    TotalSize = selection.totalSize;
    TxtFileName->setText(selection.joinedName);
    TxtFileName->setCursorPosition(0);
    LblFSizeData->setText(selection.sizeText);
    LblSegData->setText(selection.countText);
    SBJoin->setEnabled(true);
    MnuFileJoin->setEnabled(true);
}

void TFrmMain::FileSelected(FileListBox* sender)
{
    const QString path = sender->selectedFilePath();
    if (path.isEmpty())
        return; // no entry, or an entry that names no file
    // The list's change notification that follows a click only clears this.
    SkipNextListChange = true;
    const SetSelection selection = selectInfoFile(*m_host, path);
    if (selection.valid)
        showSelection(selection);
    else
        ResetSelection();
}

void TFrmMain::SelectSourceFile(const QString& path)
{
    const QFileInfo file(QFileInfo(path).absoluteFilePath());
    const QString name = file.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (extension.toUpper() != QLatin1String(".KDL")) {
        ShowError(tr("You can only drop files with an KDL extension onto Tovrin."));
        return;
    }

    const std::optional<Drive> drive = Drives::ofPath(file.absoluteFilePath());
    if (!drive)
        return; // on no drive the lists can show
    const QChar letter = drive->letter.toLower();

    FileListBox* list = nullptr;
    if (drive->type == DriveRemovable) {
        setSourcePage(TabFD);
        ComboSrcFD->setDrive(letter);
        // The drive's current folder is read, as a Scan reads it.
        if (FileListSrcFD->setDrive(letter) && FileListSrcFD->count() > 0) {
            FileListSrcFD->setEnabled(true);
        } else {
            FileListSrcFD->showPlaceholder(tr("No .KDL files found"));
            FileListSrcFD->setEnabled(false);
        }
        list = FileListSrcFD;
    } else {
        setSourcePage(TabHD);
        // The drive box shows the drive of the folder shown, also a drive
        // the hard-drive list leaves out, such as a CD-ROM drive.
        ComboSrcHD->addDrive(letter);
        ComboSrcHD->setDrive(letter);
        const bool sameAsShown = DirListSrcHD->directory() == QDir::cleanPath(file.absolutePath());
        if (!DirListSrcHD->setDirectory(file.absolutePath())) {
            ShowSegType();
            return; // the folder cannot be read: nothing is selected
        }
        if (sameAsShown)
            (void)FileListSrcHD->rescan(); // the file may be new in the folder
        list = FileListSrcHD;
    }
    ShowSegType();

    // The entry must stand for the dropped file itself, not for a file of
    // the same name in another folder.
    if (!sameFolder(list->directory(), file.absolutePath()))
        return;
    const int index = findEntry(list, name);
    if (index < 0)
        return;
    list->setSelectedIndex(index);
    FileSelected(list);
}

int TFrmMain::findEntry(FileListBox* list, const QString& fileName) const
{
    // The exact name first: names that differ only in letter case are
    // different files here.
    for (int i = 0; i < list->count(); ++i) {
        if (list->fileName(i) == fileName)
            return i;
    }
    for (int i = 0; i < list->count(); ++i) {
        if (list->fileName(i).compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < list->count(); ++i) {
        const QString entry = list->fileName(i);
        if (!entry.isEmpty() && shortNameIn(list->directory(), entry) == fileName)
            return i;
    }
    return -1;
}

void TFrmMain::ComboSrcFDChange()
{
    const QChar drive = ComboSrcFD->drive();
    if (drive != LastFloppyDrive) {
        ResetSelection();
        LastFloppyDrive = drive;
    }
}

bool TFrmMain::fillFloppyList(QChar drive)
{
    // A drive without its medium is not read: its folder lies on another disk.
    const std::optional<Drive> d = drive.isNull() ? std::nullopt : Drives::byLetter(drive);
    if (d && !Drives::hasMedium(*d)) {
        FileListSrcFD->clearEntries();
        return false;
    }
    return !drive.isNull() && FileListSrcFD->setDrive(drive);
}

void TFrmMain::BtnFloppyScanClick()
{
    if (Loading)
        return;
    m_host->enterBusy();
    m_host->setStatusText(tr("Scanning drive..."));

    const QChar drive = ComboSrcFD->drive();
    const QString message = notAccessibleMessage(drive);
    const bool failed = !fillFloppyList(drive);
    ResetSelection();
    if (failed) {
        ShowError(message);
        FileListSrcFD->showPlaceholder(tr("No .KDL files found"));
        FileListSrcFD->setEnabled(false);
    } else if (FileListSrcFD->count() == 0) {
        FileListSrcFD->showPlaceholder(tr("No .KDL files found"));
        FileListSrcFD->setEnabled(false);
    } else {
        FileListSrcFD->setEnabled(true);
    }

    m_host->leaveBusy();
    m_host->setStatusText(QStringLiteral("Ready"));
}

void TFrmMain::ComboSrcHDChange()
{
    if (Loading)
        return;
    FileListSrcHD->setSelectedIndex(-1);
    ResetSelection();
    const QChar drive = ComboSrcHD->drive();
    if (!DirListSrcHD->setDirectory(rootOf(drive))) {
        // Back to the last drive that could be read (which runs this handler
        // for it), then the message.
        if (LastSourceDrive.isNull() || !ComboSrcHD->setDrive(LastSourceDrive))
            ComboSrcHD->clearSelection();
        ShowError(notAccessibleMessage(drive));
    }
    LastSourceDrive = ComboSrcHD->drive();
}

void TFrmMain::DirListSrcHDChange()
{
    const QString folder = DirListSrcHD->directory();
    if (folder != LastSourceFolder) {
        LastSourceFolder = folder;
        ResetSelection();
    }
}

void TFrmMain::FileListSrcHDChange()
{
    if (SkipNextListChange) {
        SkipNextListChange = false;
        return;
    }
    FileListSrcHD->setHorizontalExtent(FileListSrcHD->fittingHorizontalExtent());
}

void TFrmMain::ComboDestHDChange()
{
    if (Loading)
        return;
    const QChar drive = ComboDestHD->drive();
    if (!DirListDestHD->setDirectory(rootOf(drive))) {
        if (LastDestDrive.isNull() || !ComboDestHD->setDrive(LastDestDrive))
            ComboDestHD->clearSelection();
        ShowError(notAccessibleMessage(drive));
    }
    LastDestDrive = ComboDestHD->drive();
    ShowFreeSpace();
}

void TFrmMain::PgeSourceChange()
{
    ShowSegType();
    FileListSrcFD->clearEntries();
    FileListSrcFD->setEnabled(false);
    FileListSrcFD->setSelectedIndex(-1);
    FileListSrcHD->setSelectedIndex(-1);
    ResetSelection();
    PgeSource->setFocus();
}

void TFrmMain::ShowFreeSpace()
{
    const QString entry = ComboDestHD->currentText();
    const QChar drive = entry.isEmpty() ? QChar() : entry.at(0);
    const std::optional<Drive> d = drive.isNull() ? std::nullopt : Drives::byLetter(drive);
    const qint64 free = d ? Drives::freeBytes(*d) : -1;
    if (free >= kTwoGigabytes)
        LblHDFreeData->setText(QStringLiteral("> 2 GB"));
    else if (free < 0)
        LblHDFreeData->setText(tr("Unknown"));
    else
        LblHDFreeData->setText(setSizeText(free));
}

} // namespace tovrin
