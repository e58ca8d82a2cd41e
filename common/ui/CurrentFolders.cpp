/*
 * Maps drive letters to the folder last remembered on each, in one table shared by the whole
 * process, so that folder and file lists follow each other's moves.
 */
#include "ui/CurrentFolders.h"

#include "drives/Drives.h"

#include <QHash>

namespace pellam {

namespace {

QHash<QChar, QString>& table()
{
    static QHash<QChar, QString> folders;
    return folders;
}

bool liesUnder(const QString& path, const QString& root)
{
    // Appending a slash to this root would give "//", which no clean path starts with.
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash keeps /mnt/ab from passing as a folder under /mnt/a.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

void CurrentFolders::remember(const QString& folder)
{
    const std::optional<Drive> drive = Drives::ofPath(folder);
    if (drive)
        table().insert(drive->letter.toLower(), folder);
}

QString CurrentFolders::of(QChar letter)
{
    const std::optional<Drive> drive = Drives::byLetter(letter);
    if (!drive)
        return QString();
    const QString folder = table().value(drive->letter.toLower());
    if (!folder.isEmpty() && liesUnder(folder, drive->root))
        return folder;
    return drive->root;
}

void CurrentFolders::forgetAll()
{
    table().clear();
}

} // namespace pellam
