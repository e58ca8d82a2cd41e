/*
 * Writes a new file under a name of its own, gets its data to the device and only then gives it
 * its final name. The open descriptor carries the writes until finish() closes it or hands it to
 * the background sync, whose tickets are collected in a list and waited for before the rename. A
 * file not committed is removed on destruction, if its name still leads to the identity recorded
 * at open(). The free functions below make and recognise the temporary names and handle folders
 * and entries.
 */
#include "fileio/OutputFile.h"

#include "fileio/BackgroundSync.h"
#include "fileio/FileIo.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pellam {

namespace {

// Syncing is not offered by every file system; that is no failure.
bool syncUnsupported(int error)
{
    return error == EINVAL || error == EROFS || error == ENOTSUP;
}

int createExclusive(const QString& path)
{
    // O_EXCL makes a name already taken fail with EEXIST, which open() uses to try another.
    // Reading is allowed too because readAt() reads the file back.
    return ::open(QFile::encodeName(path).constData(),
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

} // namespace

OutputFile::OutputFile(const QString& path, FlushPolicy policy, Replace replace)
    : m_path(path), m_policy(policy), m_replace(replace)
{
}

OutputFile::~OutputFile()
{
    if (!m_committed)
        discard();
}

bool OutputFile::open(Error* error)
{
    if (m_replace == Replace::AtOnce) {
        if (!removeEntry(m_path, error))
            return false;
        m_fd = createExclusive(m_path);
        // With both names equal, writtenPath() and withdraw() work the same in either mode.
        m_temp = m_path;
    } else {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_temp = siblingName(m_path, temporaryMarker());
            m_fd = createExclusive(m_temp);
            // Only a name already taken is worth another try; any other failure would come again.
            if (m_fd >= 0 || errno != EEXIST)
                break;
        }
    }
    if (m_fd < 0) {
        *error = Error::fromErrno(errno);
        // With no name left, withdraw() has nothing to remove.
        m_temp.clear();
        return false;
    }
    // Taken while the descriptor is open, because withdraw() compares it after closing.
    m_identity = FileIdentity::ofHandle(m_fd);
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

bool OutputFile::write(const char* data, qint64 size, Error* error)
{
    const auto failed = [&](int number) {
        *error = Error::fromErrno(number);
        return false;
    };
    if (m_fd < 0)
        return failed(EBADF);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a full medium, otherwise the loop would never end.
        // The bytes taken before are still counted: if 60 of 100 were written, the size grows by
        // 60.
        if (n <= 0) {
            m_size += done;
            return failed(n < 0 ? errno : ENOSPC);
        }
        done += n;
    }
    m_size += size;
    if (m_policy == FlushPolicy::Block && ::fdatasync(m_fd) != 0 && !syncUnsupported(errno))
        return failed(errno);
    return true;
}

bool OutputFile::truncate(qint64 size, Error* error)
{
    if (m_fd < 0) {
        *error = Error::fromErrno(EBADF);
        return false;
    }
    // ftruncate does not move the file position. Cut from 100 to 40 bytes without the seek, the
    // next write would land at 100 and leave a gap of zeros.
    if (::ftruncate(m_fd, off_t(size)) != 0 || ::lseek(m_fd, off_t(size), SEEK_SET) < 0) {
        *error = Error::fromErrno(errno);
        return false;
    }
    m_size = size;
    return true;
}

bool OutputFile::writeAt(qint64 offset, const char* data, qint64 size, Error* error)
{
    if (m_fd < 0) {
        *error = Error::fromErrno(EBADF);
        return false;
    }
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pwrite(m_fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = Error::fromErrno(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    // Only a write past the end makes the file larger: at size 100, 20 bytes at 90 give 110, while
    // 20 bytes at 10 leave 100.
    m_size = qMax(m_size, offset + size);
    return true;
}

qint64 OutputFile::readAt(qint64 offset, char* data, qint64 size, Error* error)
{
    if (m_fd < 0) {
        *error = Error::fromErrno(EBADF);
        return -1;
    }
    return pellam::readAt(m_fd, offset, data, size, error);
}

bool OutputFile::endSegment(Error* error)
{
    // Each write() has already synced its own data under this policy.
    if (m_policy == FlushPolicy::Block)
        return true;
    if (m_fd < 0) {
        *error = Error::fromErrno(EBADF);
        return false;
    }
    // A request still waiting covers what was written since it was made.
    if (!m_tickets.isEmpty() && !BackgroundSync::shared().started(m_tickets.last()))
        return true;
    // The worker gets a descriptor of its own for the same open file, so this object can go on
    // writing through m_fd. If none can be had, the sync is done here and the caller waits for it.
    const int copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return sync(error);
    m_tickets.append(BackgroundSync::shared().push(copy));
    return true;
}

bool OutputFile::awaitBackgroundSync(Error* error)
{
    bool good = true;
    for (const quint64 ticket : std::as_const(m_tickets)) {
        Error reason;
        // Every ticket is waited for even after a failure, and the first failure is the one
        // reported.
        if (!BackgroundSync::shared().wait(ticket, &reason, m_stop) && good) {
            *error = reason;
            good = false;
        }
    }
    m_tickets.clear();
    return good;
}

bool OutputFile::sync(Error* error)
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && !syncUnsupported(errno)) {
        *error = Error::fromErrno(errno);
        return false;
    }
    return true;
}

bool OutputFile::closeHandle(Error* error)
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    // Forgotten before the close, since Linux releases the number even when close reports an
    // error; closing it again could hit another file that has taken the number since. EINTR is
    // passed over for the same reason.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        *error = Error::fromErrno(errno);
        return false;
    }
    return true;
}

bool OutputFile::finish(Error* error)
{
    if (m_finished)
        return true;
    if (m_fd < 0) {
        *error = Error::fromErrno(EBADF);
        return false;
    }
    if (m_policy == FlushPolicy::Segment) {
        // The worker pushes the data out and closes the file while the
        // caller goes on; commit() waits for it.
        m_tickets.append(BackgroundSync::shared().push(m_fd));
        // The worker closes this descriptor, so closeHandle() must not.
        m_fd = -1;
    } else if (!sync(error) || !closeHandle(error)) {
        return false;
    }
    m_finished = true;
    return true;
}

bool OutputFile::complete(Error* error)
{
    // finish() comes first because it may add the last ticket to wait for.
    return finish(error) && awaitBackgroundSync(error);
}

bool OutputFile::commit(Error* error, FolderSync folderSync)
{
    if (m_committed)
        return true;
    if (!complete(error))
        return false;
    // The rename waits for complete(), so the final name never replaces the older file before the
    // new data is synced. Under Replace::AtOnce the file already has its name.
    if (m_replace == Replace::WhenComplete &&
        ::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) !=
            0) {
        *error = Error::fromErrno(errno);
        return false;
    }
    // Set before the folder sync: the file holds its final name now, and a failed sync must not
    // let the destructor remove it.
    m_committed = true;
    return folderSync == FolderSync::Later || syncFolder(folderOf(m_path), error);
}

bool OutputFile::discard(Error* error)
{
    return m_committed || withdraw(error);
}

bool OutputFile::withdraw(Error* error)
{
    Error ignored;
    closeHandle(&ignored);
    const QString& where = writtenPath();
    bool good = true;
    // The identity check spares a file that someone else has put under the name since. A name
    // already gone (ENOENT) counts as removed.
    if (!where.isEmpty() && FileIdentity::ofEntry(where) == m_identity &&
        ::unlink(QFile::encodeName(where).constData()) != 0 && errno != ENOENT) {
        good = false;
        if (error)
            *error = Error::fromErrno(errno);
    }
    // A later call finds an invalid identity, which matches nothing, and so removes nothing.
    m_identity = FileIdentity();
    return good;
}

QString folderOf(const QString& path)
{
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString siblingName(const QString& path, const QString& marker)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix = marker;
    for (int i = 0; i < kSiblingLetters; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(36)]);
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    QString name = path.mid(slash + 1);
    // The limit is in encoded bytes, while the name is cut by characters. With ".tmp-" the suffix
    // takes 11 bytes and leaves 244, so a name of 250 ASCII letters loses 6.
    while (!name.isEmpty() && QFile::encodeName(name + suffix).size() > kLongestName)
        name.chop(1);
    return path.left(slash + 1) + name + suffix;
}

bool isSiblingNameOf(const QString& name, const QString& candidate, const QString& marker)
{
    // What remains for the name: "a.txt.tmp-abc123" has 16 characters, less 5 and 6, which leaves
    // the 5 of "a.txt".
    const qsizetype stem = candidate.size() - marker.size() - kSiblingLetters;
    if (name.isEmpty() || stem <= 0 || candidate.mid(stem, marker.size()) != marker)
        return false;
    for (qsizetype i = candidate.size() - kSiblingLetters; i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
            !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    const QString prefix = candidate.left(stem);
    if (prefix == name)
        return true;
    // Shortened: only a name too long for the marked form, cut to fit.
    const QString whole = name + candidate.mid(stem);
    // A 250-letter name cut to 244 is accepted, as the whole would take 261 bytes. "a.tmp-abc123"
    // is refused for "ab", whose whole form takes 13 and needed no cut.
    return name.startsWith(prefix) && QFile::encodeName(whole).size() > kLongestName;
}

QString temporaryMarker()
{
    return QStringLiteral(".tmp-");
}

bool syncFolder(const QString& folder, Error* error)
{
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // nothing to push through a folder that cannot be opened
    const bool good = ::fsync(fd) == 0 || syncUnsupported(errno) || errno == EBADF;
    if (!good && error)
        *error = Error::fromErrno(errno);
    ::close(fd);
    return good;
}

bool removeEntry(const QString& path, Error* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return true;
    // lstat does not follow links, so a link to a folder is unlinked like a file; a real folder is
    // refused as EISDIR.
    if (S_ISDIR(st.st_mode) || ::unlink(name.constData()) != 0) {
        if (error)
            *error = Error::fromErrno(S_ISDIR(st.st_mode) ? EISDIR : errno);
        return false;
    }
    return true;
}

} // namespace pellam
