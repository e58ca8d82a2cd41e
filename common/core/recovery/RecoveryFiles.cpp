#include "recovery/RecoveryFiles.h"

#include "fileio/OutputFile.h"
#include "setformat/SplitSetNames.h"

#include <QDirIterator>
#include <QFileInfo>

namespace pellam {

QStringList recoveryFilesOfSet(const QString& infoPath)
{
    const QString index = fileNameOf(recoveryIndexPath(infoPath));
    const QString base = withoutExtension(fileNameOf(infoPath));
    const QString volumeStart = base + QStringLiteral(".vol");
    const QString end = QStringLiteral(".par2");
    const QString folder = folderOf(infoPath);

    QString indexPath;
    QStringList volumes;
    // Every name is compared, rather than given to a name filter: a set's
    // name may hold characters that a filter takes for wildcards. Letter
    // case counts: "REPORT.par2" beside "Report.kdl" is another set's.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (!QFileInfo(path).isFile())
            continue;
        if (name == index)
            indexPath = path;
        else if (name.size() > volumeStart.size() + end.size() && name.startsWith(volumeStart) &&
                 name.endsWith(end))
            volumes.append(path);
    }
    volumes.sort();
    if (!indexPath.isEmpty())
        volumes.prepend(indexPath);
    return volumes;
}

} // namespace pellam
