/*
 * Classifies a mount's source and finds volume labels. Floppy and optical drives are told by the
 * device file's name alone, while the removable flag comes from sysfs and the labels from udev's
 * links. No result is kept between calls, so each one asks the system again.
 */
#include "drives/BlockDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pellam {

namespace {

// "sdb1" of "/dev/sdb1"; empty for sources that are not device files.
QString deviceName(const QString& source)
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return {};
    return source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
}

bool readsOne(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed() == "1";
}

// udev names the links in /dev/disk/by-label with "\x20" for a blank.
QString unescapeLabel(const QString& name)
{
    // Bytes are gathered before decoding, so a UTF-8 character escaped as several bytes is put
    // together correctly.
    QByteArray out;
    const QByteArray in = name.toUtf8();
    for (int i = 0; i < in.size(); ++i) {
        // Both hex digits must be present: "a\x20b" gives "a b", while a cut-off "\x2" is copied
        // as it stands.
        if (in.at(i) == '\\' && i + 3 < in.size() && in.at(i + 1) == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in.at(i));
    }
    return QString::fromUtf8(out);
}

} // namespace

bool isFloppyDevice(const QString& source)
{
    static const QRegularExpression floppy(QStringLiteral("^fd[0-9]+$"));
    return floppy.match(deviceName(source)).hasMatch();
}

bool isOpticalDevice(const QString& source)
{
    static const QRegularExpression optical(QStringLiteral("^(sr|scd)[0-9]+$"));
    return optical.match(deviceName(source)).hasMatch();
}

bool isRemovableBlockDevice(const QString& device)
{
    // Major number 0 marks mounts without a block device, such as tmpfs.
    if (device.isEmpty() || device.startsWith(QLatin1String("0:")))
        return false;
    // Resolving the link gives the device's real directory, where a partition lies inside its
    // disk's; the result is empty when the device is unknown.
    const QString dir = QFileInfo(QStringLiteral("/sys/dev/block/") + device).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    if (QFileInfo::exists(dir + QStringLiteral("/removable")))
        return readsOne(dir + QStringLiteral("/removable"));
    // A partition has no flag of its own, so sdb1 reads the one in its parent directory, sdb.
    if (QFileInfo::exists(dir + QStringLiteral("/partition")))
        return readsOne(QFileInfo(dir).path() + QStringLiteral("/removable"));
    return false;
}

QHash<QString, QString> volumeLabels()
{
    QHash<QString, QString> labels;
    const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : byLabel.entryInfoList(QDir::System | QDir::Files)) {
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty())
            labels.insert(device, unescapeLabel(link.fileName()));
    }
    return labels;
}

} // namespace pellam
