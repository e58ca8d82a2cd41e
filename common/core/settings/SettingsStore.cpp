#include "settings/SettingsStore.h"

#include "fileio/CappedRead.h"
#include "fileio/FileIo.h"
#include "fileio/SideWarnings.h"
#include "settings/StoreDocument.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pellam {

namespace {

using Value = SettingsStore::Value;
using Kind = SettingsStore::Kind;
using Document = StoreDocument;

// A store operation takes milliseconds. A lock older than this is left over
// by a process that hangs or by another machine sharing the home folder; the
// lock of a process that is gone is taken over at once.
constexpr int kStaleLockMs = 20000;
// How long an operation waits for another process before it gives up.
constexpr int kLockWaitMs = 30000;
// The programs keep a few kilobytes here. A file larger than this is not a
// store they wrote, and is set aside like one that cannot be parsed.
constexpr qint64 kMaxStoreBytes = 8 * 1024 * 1024;

bool hasLineBreakOrNul(const QString& text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0)
            return true;
    }
    return false;
}

bool hasControlCharacter(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20)
            return true;
    }
    return false;
}

// The full name of a key path given by a caller, or nothing when the path
// cannot name a key (an empty part, a line break).
std::optional<QString> fullKeyName(const QString& keyPath)
{
    if (keyPath.isEmpty())
        return QString(kStoreRoot);
    if (hasControlCharacter(keyPath))
        return std::nullopt;
    const QStringList parts = keyPath.split(QLatin1Char('\\'));
    for (const QString& part : parts) {
        if (part.isEmpty())
            return std::nullopt;
    }
    return kStoreRoot + QLatin1Char('\\') + keyPath;
}

// --- The file, its lock and its replacement --------------------------------

void warnOnce(const QString& path, const QString& message)
{
    static QSet<QString> warned;
    if (warned.contains(path))
        return;
    warned.insert(path);
    warnBeside(message);
}

// A change that cannot be saved is told once in a run: the settings of a
// run are saved many times, and each later failure has the same cause.
void warnNotSaved(const QString& path, const Error& why)
{
    static QMutex s_mutex;
    static bool s_told = false;
    QMutexLocker lock(&s_mutex);
    if (s_told)
        return;
    s_told = true;
    warnBeside(QStringLiteral("The settings could not be saved to %1 (%2). Changed settings are "
                              "not kept.")
                   .arg(QDir::toNativeSeparators(path), why.text));
}

// Moves a file that cannot be read aside under a name not yet taken, so that
// nothing of it is lost. False when it could not be moved. `why` is added to
// the message when given.
bool setAside(const QString& path, const QString& why)
{
    const QString cannotRead = QStringLiteral("The settings file %1 could not be read")
                                   .arg(QDir::toNativeSeparators(path)) +
                               (why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why));
    const QString base = path + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 1; n <= 1000; ++n) {
        if (!QFileInfo::exists(target)) {
            if (QFile::rename(path, target)) {
                warnBeside(cannotRead + QStringLiteral(". It was kept as %1 and the settings "
                                                       "start afresh.")
                                            .arg(QDir::toNativeSeparators(target)));
                return true;
            }
            break;
        }
        target = base + QLatin1Char('-') + QString::number(n);
    }
    warnOnce(path, cannotRead + QStringLiteral(", nor moved aside. It is left as it is and no "
                                               "setting is saved."));
    return false;
}

// Whether the lock may be taken at `lockPath`: nothing there yet, or a
// regular file (the lock of a process, perhaps a stale one). QLockFile reads
// what it finds there, so a FIFO would block it and a link to a device would
// feed it without end; anything but a regular file is left alone, and the
// store is then read without the lock and never written.
bool lockPathUsable(const QString& lockPath)
{
    struct stat st;
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    warnOnce(lockPath, QStringLiteral("The settings lock %1 was not used (not a regular file). The "
                                      "settings are read without it and no setting is saved.")
                           .arg(QDir::toNativeSeparators(lockPath)));
    return false;
}

// Waits for the inter-process lock; false when it cannot be had.
bool acquire(QLockFile& lock)
{
    lock.setStaleLockTime(kStaleLockMs);
    QDeadlineTimer deadline(kLockWaitMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        // Short, varied waits let concurrent processes take turns.
        QThread::msleep(2 + QRandomGenerator::global()->bounded(10));
    }
}

// Replaces the file whole with `bytes`; false with the reason when it could not.
bool save(const QString& path, const QByteArray& bytes, Error* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = Error::of(Error::Kind::Io, reasonOf(file));
        file.cancelWriting();
        return false;
    }
    // QSaveFile syncs the file before it takes the name but does not look at
    // the result; a store whose bytes did not reach the device must not
    // replace the one that did.
    if (::fdatasync(int(file.handle())) != 0) {
        *error = Error::fromErrno(errno);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = Error::of(Error::Kind::Io, reasonOf(file));
        return false;
    }
    return true;
}

// Why the lock could not be had, as the user reads it.
Error lockFailure(const QLockFile& lock)
{
    switch (lock.error()) {
    case QLockFile::PermissionError:
        return Error::fromErrno(EACCES);
    case QLockFile::LockFailedError:
        return Error::of(Error::Kind::Io, QStringLiteral("another program keeps it locked"));
    default:
        return Error::of(Error::Kind::Io, QStringLiteral("its lock file cannot be made"));
    }
}

// The contents of the store as this process last read or wrote them. A run
// makes dozens of operations; each reads the file whole, but parses it only
// when its bytes differ from those of the operation before.
class LastContents
{
public:
    // The parsed contents of exactly these bytes, when they are the last
    // ones; they are handed over, not copied, until given back by keep().
    std::optional<Document> take(const QString& path, const QByteArray& bytes)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_doc || m_path != path || m_bytes != bytes)
            return std::nullopt;
        std::optional<Document> doc = std::move(m_doc);
        m_doc.reset();
        return doc;
    }

    void keep(const QString& path, const QByteArray& bytes, Document doc)
    {
        QMutexLocker lock(&m_mutex);
        m_path = path;
        m_bytes = bytes;
        m_doc = std::move(doc);
    }

private:
    QMutex m_mutex;
    QString m_path;
    QByteArray m_bytes;
    std::optional<Document> m_doc;
};

LastContents& lastContents()
{
    static LastContents s_last;
    return s_last;
}

// Takes the store's file as read into `doc`, and tells whether `doc` holds
// exactly what the file holds. Nothing when the file could not be read at
// all (reported). A file that cannot be parsed is set aside when it may be
// written over, and otherwise `*writable` becomes false.
std::optional<bool> takeStoreFile(const QString& path, const CappedRead& file, bool* writable,
                                  Document* doc)
{
    switch (file.error.kind) {
    case Error::Kind::NotFound:
        return false;
    default:
        warnOnce(path, QStringLiteral("The settings file %1 could not be read (%2). It is left as "
                                      "it is and no setting is saved.")
                           .arg(QDir::toNativeSeparators(path), file.error.text));
        return std::nullopt;
    case Error::Kind::None:
    case Error::Kind::TooLarge:
        break;
    }
    std::optional<Document> parsed;
    if (file.read()) {
        parsed = lastContents().take(path, file.bytes);
        if (!parsed)
            parsed = Document::parse(file.bytes);
    }
    if (parsed) {
        *doc = std::move(*parsed);
        return true;
    }
    if (!*writable) {
        warnOnce(path, QStringLiteral("The settings file %1 could not be read. It is left as "
                                      "it is and no setting is saved.")
                           .arg(QDir::toNativeSeparators(path)));
    } else if (!setAside(path, file.error.text)) {
        *writable = false; // never write over what could not be read
    }
    return false;
}

// Writes the changed `doc` over the store's file as read (`file`, parsed
// whole or not); false when it could not be saved (reported).
bool writeBack(const QString& path, Document doc, const CappedRead& file, bool parsedWhole)
{
    const QByteArray bytes = doc.serialize();
    if (parsedWhole && bytes == file.bytes) {
        // Changes that leave the bytes as they were (a batch's changes that
        // another process had made already) are not written.
        lastContents().keep(path, bytes, std::move(doc));
        return true;
    }
    Error notSaved;
    if (!save(path, bytes, &notSaved)) {
        warnNotSaved(path, notSaved);
        return false;
    }
    lastContents().keep(path, bytes, std::move(doc));
    return true;
}

// Runs `act` on the store's contents under the lock. `act` returns true when
// it changed them, and they are then written back. The result is nothing when
// the store could not be read, false when a change could not be saved, and
// true otherwise. `mayChange` allows creating the store's folder.
std::optional<bool> transact(bool mayChange, const std::function<bool(Document&)>& act)
{
    const QString folder = SettingsStore::folder();
    const QString path = SettingsStore::filePath();
    Document doc;

    if (!QFileInfo(folder).isDir()) {
        // Nothing is stored yet; there is no need to lock only to read.
        if (!mayChange)
            return !act(doc);
        if (!QDir().mkpath(folder)) {
            if (!act(doc))
                return true;
            warnNotSaved(path, Error::of(Error::Kind::Permission,
                                         QStringLiteral("its folder cannot be made")));
            return false;
        }
    }

    const QString lockPath = path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    // Without the lock (a read-only folder, a process that never lets go,
    // something other than a file under its name), reading is still safe, as
    // the file is only ever replaced whole.
    const bool lockUsable = lockPathUsable(lockPath);
    const bool locked = lockUsable && acquire(lock);
    bool writable = locked;

    // The file is read once, and only when it is a regular file of a
    // sensible size: a FIFO or a link to a device under its name must
    // neither block the program nor make it read without end.
    const CappedRead file = readCapped(path, kMaxStoreBytes);
    const std::optional<bool> parsedWhole = takeStoreFile(path, file, &writable, &doc);
    if (!parsedWhole)
        return std::nullopt;

    if (!act(doc)) {
        if (*parsedWhole)
            lastContents().keep(path, file.bytes, std::move(doc));
        return true;
    }
    if (!writable) {
        // A file that could not be read, or a lock path that could not be
        // used, was reported above with the same news.
        if (lockUsable && !locked && (*parsedWhole || file.error.kind == Error::Kind::NotFound))
            warnNotSaved(path, lockFailure(lock));
        return false;
    }
    return writeBack(path, std::move(doc), file, *parsedWhole);
}

// --- Batches -----------------------------------------------------------------

// A change to the store's contents that can be made again to the file as it
// stands later: it owns what it needs, and tells whether it changed anything.
using Change = std::function<bool(Document&)>;
// What an operation looks up once its change is made.
using Look = std::function<void(const Document&)>;

// The open batch of the process: how deep batches are nested, what the
// store held when the batch first used it, that with the batch's changes
// made to it, and those changes in their order.
struct OpenBatch
{
    QMutex mutex;
    int depth = 0;
    bool loaded = false;
    bool usable = false;
    Document read;
    Document view;
    QList<Change> changes;
};

OpenBatch& openBatch()
{
    static OpenBatch s_batch;
    return s_batch;
}

// One operation of the store: `change` (when given) is made and `look` (when
// given) looks at the result, on the file under its lock or, while a batch
// is open, on the batch's contents, the change then kept for the batch's
// end. The result is that of transact(). `mayChange` is false for
// operations that never change anything.
std::optional<bool> operate(bool mayChange, const Change& change, const Look& look)
{
    OpenBatch& batch = openBatch();
    QMutexLocker locker(&batch.mutex);
    if (batch.depth == 0) {
        locker.unlock();
        return transact(mayChange, [&](Document& doc) {
            const bool changed = change && change(doc);
            if (look)
                look(doc);
            return changed;
        });
    }
    if (!batch.loaded) {
        // The one read of the batch; nothing is created or written for it.
        batch.loaded = true;
        batch.usable = transact(false, [&](Document& doc) {
                           batch.read = doc;
                           return false;
                       }).has_value();
        batch.view = batch.read;
    }
    if (!batch.usable)
        return std::nullopt;
    if (change && change(batch.view))
        batch.changes.append(change);
    if (look)
        look(batch.view);
    return true;
}

// Makes the changes of the batch that ends to the file as it stands now.
bool writeBatch()
{
    OpenBatch& batch = openBatch();
    QList<Change> changes;
    {
        QMutexLocker locker(&batch.mutex);
        if (--batch.depth > 0)
            return true;
        // Changes that undid each other leave nothing to write.
        if (!batch.changes.isEmpty() && batch.view.serialize() != batch.read.serialize())
            changes = std::move(batch.changes);
        batch.changes.clear();
        batch.read = Document();
        batch.view = Document();
        batch.loaded = false;
        batch.usable = false;
    }
    if (changes.isEmpty())
        return true;
    return transact(true,
                    [&](Document& doc) {
                        bool changed = false;
                        for (const Change& change : changes)
                            changed = change(doc) || changed;
                        return changed;
                    })
        .value_or(false);
}

} // namespace

SettingsStore::Batch::Batch()
{
    OpenBatch& batch = openBatch();
    QMutexLocker locker(&batch.mutex);
    ++batch.depth;
}

SettingsStore::Batch::~Batch()
{
    end();
}

bool SettingsStore::Batch::end()
{
    if (!m_open)
        return true;
    m_open = false;
    return writeBatch();
}

QString SettingsStore::folder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Pellam Software");
}

QString SettingsStore::filePath()
{
    return folder() + QStringLiteral("/registry.reg");
}

bool SettingsStore::keyExists(const QString& keyPath)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    if (!name)
        return false;
    bool found = false;
    const std::optional<bool> done =
        operate(false, Change(), [&](const Document& doc) { found = doc.keyPresent(*name); });
    return done && found;
}

bool SettingsStore::createKey(const QString& keyPath)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    if (!name)
        return false;
    const QString key = *name;
    const Change create = [key](Document& doc) { return doc.ensureKey(key); };
    return operate(true, create, Look()).value_or(false);
}

std::optional<SettingsStore::Value> SettingsStore::read(const QString& keyPath,
                                                        const QString& valueName, bool createKey)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    if (!name)
        return std::nullopt;
    const QString key = *name;
    Value value;
    const std::optional<bool> done =
        operate(createKey,
                createKey ? Change([key](Document& doc) { return doc.ensureKey(key); }) : Change(),
                [&](const Document& doc) { value = doc.value(key, valueName); });
    if (!done)
        return std::nullopt;
    // A key that could not be created has no values either.
    return value;
}

namespace {

bool write(const QString& keyPath, const QString& valueName, const Value& value)
{
    const std::optional<QString> name = fullKeyName(keyPath);
    // A name that would break its line cannot be stored.
    if (!name || hasLineBreakOrNul(valueName))
        return false;
    const QString key = *name;
    const Change put = [key, valueName, value](Document& doc) {
        return doc.putValue(key, valueName, value);
    };
    return operate(true, put, Look()).value_or(false);
}

} // namespace

bool SettingsStore::writeText(const QString& keyPath, const QString& valueName, const QString& text)
{
    Value value;
    value.kind = Kind::Text;
    value.text = text;
    return write(keyPath, valueName, value);
}

bool SettingsStore::writeInteger(const QString& keyPath, const QString& valueName, qint32 integer)
{
    Value value;
    value.kind = Kind::Integer;
    value.integer = integer;
    return write(keyPath, valueName, value);
}

} // namespace pellam
