/*
 * Finds the user's home folder and its drive, giving nothing unless the folder can be listed and
 * the drive is among those offered.
 */
#include "ui/HomeFolder.h"

#include "ui/DriveComboBox.h"
#include "drives/Drives.h"
#include "ui/FolderListBox.h"

#include <QDir>

namespace pellam {

std::optional<HomeFolder> HomeFolder::on(const DriveComboBox& drives)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home.isEmpty() || !FolderListBox::isReadableFolder(home))
        return std::nullopt;
    const std::optional<Drive> drive = Drives::ofPath(home);
    // The empty case is tested first because the second test dereferences `drive`.
    if (!drive || drives.indexOfDrive(drive->letter) < 0)
        return std::nullopt;
    return HomeFolder{drive->letter, home};
}

} // namespace pellam
