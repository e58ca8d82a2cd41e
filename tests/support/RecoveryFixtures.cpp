#include "RecoveryFixtures.h"

#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace recoveryfixtures {

bool havePar2()
{
    return !QStandardPaths::findExecutable(QStringLiteral("par2")).isEmpty();
}

int par2(const QString& folder, const QStringList& args, QString* output)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("par2"), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitCode();
}

bool par2Create(const QString& folder, const QString& name, const QStringList& files,
                qint64 sliceSize, int recoverySlices, int volumes)
{
    QString output;
    const int status =
        par2(folder,
             QStringList{QStringLiteral("create"), QStringLiteral("-q"),
                         QStringLiteral("-s%1").arg(sliceSize),
                         QStringLiteral("-c%1").arg(recoverySlices),
                         QStringLiteral("-n%1").arg(volumes), name + QStringLiteral(".par2")} +
                 files,
             &output);
    if (status != 0)
        qWarning("par2 create: %s", qPrintable(output));
    return status == 0;
}

bool damage(const QString& path, const QString& how)
{
    if (how == QLatin1String("delete"))
        return QFile::remove(path);
    QByteArray bytes = testfiles::read(path);
    if (bytes.isEmpty())
        return false;
    if (how == QLatin1String("truncate"))
        bytes.truncate(bytes.size() / 2);
    else if (how == QLatin1String("flip"))
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
    else if (how == QLatin1String("grow"))
        bytes.append("more");
    else
        return false;
    return testfiles::write(path, bytes);
}

} // namespace recoveryfixtures
