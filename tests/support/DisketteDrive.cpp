/*
 * Plays a removable drive whose diskettes are folders: at most one diskette's files lie in m_root,
 * the others' on shelves named by number. insert() begins with eject(), so files go back to their
 * shelf before the next ones are laid out, and m_inDrive tells files(), pathOf(), read() and
 * write() which folder to use. The constructor replaces the shared drive table and the destructor
 * takes the replacement out again.
 */
#include "support/DisketteDrive.h"

#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace pellam;

namespace {

constexpr qint64 kPage = 4096;

// Moves the files of one folder into another (across file systems too).
void moveFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name :
         source.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // QFile::rename() does not overwrite, so a file of the same name in the target has to go
        // first.
        QFile::remove(to + QLatin1Char('/') + name);
        QFile::rename(source.filePath(name), to + QLatin1Char('/') + name);
    }
}

} // namespace

DisketteDrive::DisketteDrive(qint64 capacity, const QList<Drive>& others, Root root)
    : m_rootKind(root)
{
    // The tmpfs gets two pages more than the capacity, so that the capacity
    // and not the page rounding of the tmpfs decides the free-space figure.
    const qint64 tmpfsSize =
        capacity < 0 ? 64 * 1024 : (capacity + kPage - 1) / kPage * kPage + 2 * kPage;
    // A capacity of 10000 rounds up to 3 pages, 12288 bytes, and with the two spare pages makes a
    // tmpfs of 20480; a negative capacity gets 64 KiB.
    m_disk = std::make_unique<SmallDisk>(tmpfsSize);
    if (root == Root::MountPoint) {
        m_root = m_disk->path();
    } else {
        const QString medium = m_disk->mounted() ? m_disk->path() : m_folder.path();
        m_root = medium + QStringLiteral("/disk");
        m_away = medium + QStringLiteral("/away");
        QDir().mkpath(m_root);
    }

    Drive a;
    a.letter = QLatin1Char('a');
    a.type = DriveRemovable;
    a.root = m_root;
    a.capacity = capacity;
    a.needsMount = root == Root::MountPoint;
    QList<Drive> table = others;
    table.prepend(a);
    Drives::inject(table);
}

DisketteDrive::~DisketteDrive()
{
    Drives::inject(std::nullopt);
    Drives::injectFreeBytes({});
}

bool DisketteDrive::realMedium() const
{
    return m_disk->mounted();
}

QString DisketteDrive::shelf(int number) const
{
    return m_shelves.filePath(QString::number(number));
}

void DisketteDrive::eject()
{
    // Zero means an empty drive, so a second eject() changes nothing.
    if (m_inDrive > 0) {
        moveFiles(m_root, shelf(m_inDrive));
        if (m_rootKind == Root::MountPoint)
            m_disk->unmount();
        else
            QDir().rename(m_root, m_away);
    }
    m_inDrive = 0;
}

void DisketteDrive::insert(int number)
{
    eject();
    if (m_rootKind == Root::MountPoint) {
        m_disk->remount();
    } else {
        // The folder that eject() set aside comes back; mkpath() covers the case that there was
        // none to rename.
        QDir().rename(m_away, m_root);
        QDir().mkpath(m_root);
    }
    moveFiles(shelf(number), m_root);
    m_inDrive = number;
}

QStringList DisketteDrive::files(int number) const
{
    const QString folder = number == m_inDrive ? m_root : shelf(number);
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString DisketteDrive::pathOf(int number, const QString& name) const
{
    return (number == m_inDrive ? m_root : shelf(number)) + QLatin1Char('/') + name;
}

QByteArray DisketteDrive::read(int number, const QString& name) const
{
    return testfiles::read(pathOf(number, name));
}

bool DisketteDrive::write(int number, const QString& name, const QByteArray& bytes)
{
    if (number != m_inDrive)
        QDir().mkpath(shelf(number));
    return testfiles::write(pathOf(number, name), bytes);
}

int DisketteDrive::askedNumber(const QString& text)
{
    // Anchored at the start, with the blank before the line break: "Please insert diskette #3 into
    // drive \nA:" gives 3, while the same text behind "okcancel: " gives -1.
    static const QRegularExpression prompt(
        QStringLiteral("^Please insert diskette #([0-9]+) into drive \\n"));
    const QRegularExpressionMatch match = prompt.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
