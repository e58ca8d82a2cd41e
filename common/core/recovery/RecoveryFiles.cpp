#include "RecoveryFiles.h"

#include "OutputFile.h"
#include "SplitSetNames.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace pellam {

QStringList recoveryFilesOfSet(const QString& infoPath)
{
    const QString index = fileNameOf(recoveryIndexPath(infoPath));
    const QString base = withoutExtension(fileNameOf(infoPath));
    const QString volumeStart = base + QStringLiteral(".vol");
    const QString end = QStringLiteral(".par2");
    const QString folder = folderOf(infoPath);

    QStringList indexes;
    QStringList volumes;
    // Every name is compared, rather than given to a name filter: a set's
    // name may hold characters that a filter takes for wildcards.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (!QFileInfo(path).isFile())
            continue;
        if (name.compare(index, Qt::CaseInsensitive) == 0)
            indexes.append(path);
        else if (name.size() > volumeStart.size() + end.size() &&
                 name.startsWith(volumeStart, Qt::CaseInsensitive) &&
                 name.endsWith(end, Qt::CaseInsensitive))
            volumes.append(path);
    }
    // The name that matches exactly first, as the set's own.
    std::sort(indexes.begin(), indexes.end(), [&](const QString& a, const QString& b) {
        const bool exactA = fileNameOf(a) == index;
        const bool exactB = fileNameOf(b) == index;
        return exactA != exactB ? exactA : a < b;
    });
    volumes.sort();
    return indexes + volumes;
}

} // namespace pellam
