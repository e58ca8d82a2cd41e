#include "support/OpenFiles.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <unistd.h>

#include <string>

QStringList openFilesBelow(const QString& root)
{
    // The kernel names each open file by its path from the root of the
    // process; the folder is compared in that form.
    const QString folder = QFileInfo(root).canonicalFilePath();
    QStringList open;
    if (folder.isEmpty())
        return open;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return QStringList(QStringLiteral("(/proc/self/fd cannot be read)"));
    while (const dirent* entry = ::readdir(fds)) {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[4096];
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size <= 0)
            continue;
        const QString path = QFile::decodeName(QByteArray(target, int(size)));
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            open << path;
    }
    ::closedir(fds);
    return open;
}
