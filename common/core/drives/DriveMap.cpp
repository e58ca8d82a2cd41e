#include "drives/DriveMap.h"

#include "drives/DrivePaths.h"
#include "fileio/SideWarnings.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace pellam {

namespace {

std::optional<int> typeOfWord(const QString& word)
{
    const auto it = driveMapTypeWords().constFind(word.toLower());
    if (it == driveMapTypeWords().cend())
        return std::nullopt;
    return it.value();
}

// Reports the malformed lines of a drive map when the map changed since the
// last reading, not at every reading of the same map.
void warnAboutMapLines(const QString& mapText, const QStringList& warnings)
{
    static QMutex s_mutex;
    static QString s_lastRead;
    QMutexLocker lock(&s_mutex);
    if (mapText == s_lastRead)
        return;
    s_lastRead = mapText;
    for (const QString& warning : warnings)
        warnBeside(warning);
}

// One line of the map that is neither blank nor a comment: the drive it
// maps, or why it is skipped.
struct MapLine
{
    std::optional<Drive> drive;
    const char* skipped = nullptr;
};

MapLine parseMapLine(const QString& text)
{
    static const QRegularExpression line(QStringLiteral("^([A-Za-z]):\\s+(\\S+)\\s+(\\S.*)$"));
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch())
        return {std::nullopt, "expected \"letter: type folder\""};
    const std::optional<int> type = typeOfWord(match.captured(2));
    if (!type)
        return {std::nullopt, "type is not removable, fixed, network, cdrom or ramdisk"};
    QString folder = match.captured(3);
    // "/media/alice/*": whatever volume is mounted directly below.
    const bool slot = folder.endsWith(QLatin1String("/*"));
    if (slot)
        folder.chop(2);
    if (!folder.startsWith(QLatin1Char('/')) && !(slot && folder.isEmpty()))
        return {std::nullopt, "the folder must be an absolute path"};
    Drive drive;
    drive.letter = match.captured(1).at(0).toLower();
    drive.type = *type;
    drive.root = cleanRoot(slot && folder.isEmpty() ? QStringLiteral("/") : folder);
    drive.needsMount = !slot && *type == DriveRemovable;
    const QString name = lastComponent(drive.root);
    drive.label = (*type == DriveRemote || name.isEmpty()) ? drive.root : name;
    if (slot) {
        drive.slot = drive.root;
        drive.root.clear(); // until the mount table shows what is in it
    }
    return {drive, nullptr};
}

// The folder of the user's configuration, where the settings store lies.
QString configHome()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return home;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

const QHash<QString, int>& driveMapTypeWords()
{
    static const QHash<QString, int> types = {
        {QStringLiteral("removable"), DriveRemovable}, {QStringLiteral("fixed"), DriveFixed},
        {QStringLiteral("network"), DriveRemote},      {QStringLiteral("cdrom"), DriveCdRom},
        {QStringLiteral("ramdisk"), DriveRamDisk},
    };
    return types;
}

QList<Drive> mappedDrives(const QString& mapText)
{
    QList<Drive> drives;
    QSet<QChar> letters;
    QStringList warnings;
    const QStringList lines = mapText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString text = lines.at(i).trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        MapLine mapped = parseMapLine(text);
        if (mapped.drive && letters.contains(mapped.drive->letter))
            mapped.skipped = "the letter is mapped already";
        if (mapped.skipped) {
            warnings.append(QStringLiteral("drives.conf line %1 skipped (%2): %3")
                                .arg(i + 1)
                                .arg(QLatin1String(mapped.skipped), text));
            continue;
        }
        letters.insert(mapped.drive->letter);
        drives.append(*mapped.drive);
    }
    warnAboutMapLines(mapText, warnings);
    return drives;
}

QString driveMapFilePath()
{
    return configHome() + QStringLiteral("/Pellam Software/drives.conf");
}

} // namespace pellam
