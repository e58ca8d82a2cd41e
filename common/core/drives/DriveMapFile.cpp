#include "drives/DriveMapFile.h"

#include "fileio/CappedRead.h"
#include "fileio/SideWarnings.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace pellam {

namespace {

// The drive table is read afresh at every use: say why the map is not used
// when that is news, not at every reading.
void warnWhenNew(const QString& warning)
{
    static QMutex s_mutex;
    static QString s_last;
    QMutexLocker lock(&s_mutex);
    if (warning == s_last)
        return;
    s_last = warning;
    if (!warning.isEmpty())
        warnBeside(warning);
}

} // namespace

QString readDriveMapFile(const QString& path)
{
    const CappedRead map = readCapped(path, kMaxDriveMapBytes);
    if (map.read() || map.error.kind == Error::Kind::NotFound) {
        warnWhenNew(QString());
        return QString::fromUtf8(map.bytes);
    }
    warnWhenNew(QStringLiteral("The drive map %1 was not read (%2): no drive is mapped.")
                    .arg(QDir::toNativeSeparators(path), map.error.text));
    return QString();
}

} // namespace pellam
