#pragma once

#include "support/ScriptedHost.h"
#include "splitter/engine/SplitPlan.h"
#include "splitter/engine/SplitToFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Splits `bytes` as the file `sourceName` into `folder` (on a drive of the
// table) at `kilobytes` per segment with the splitter's own engine, and
// removes the source again; with `digests`, the info file carries the digest
// lines. Returns the info file's path.
inline QString splitIntoFolder(const QString& folder, const QString& sourceName,
                               const QByteArray& bytes, qint64 kilobytes, bool digests = false)
{
    QDir().mkpath(folder);
    const QString source = folder + QStringLiteral("/../") + sourceName;
    testfiles::write(source, bytes);
    kardel::SplitRequest r;
    r.sourcePath = QFileInfo(source).absoluteFilePath();
    r.sourceSize = bytes.size();
    r.segmentBytes = kilobytes * 1024;
    r.plannedCount = kardel::plan::segmentCountAtChoice(bytes.size(), r.segmentBytes);
    r.destFolder = folder;
    r.digests = digests;
    ScriptedHost host;
    const kardel::Outcome outcome = kardel::splitToHardDrive(host, r);
    QFile::remove(source);
    if (outcome != kardel::Outcome::Completed)
        return QString();
    const QString base = sourceName.left(sourceName.lastIndexOf(QLatin1Char('.')));
    const QStringList infos = QDir(folder).entryList(
        {base + QStringLiteral(".kdl"), base + QStringLiteral(".KDL")}, QDir::Files);
    return infos.isEmpty() ? QString() : folder + QLatin1Char('/') + infos.first();
}
