/*
 * Copies recovery volumes from the disk in the drive to temporary files and reads the recovery
 * data from all copies gathered so far. take() is called once for each disk and read() after it;
 * both work on the same list of files, which grows from disk to disk. The names already copied are
 * remembered, so a disk put in again adds nothing. The copies are discarded when the object goes,
 * so it must outlive any use of their paths.
 */
#include "joiner/engine/repair/RecoveryVolumeCopies.h"

#include "fileio/BlockSizes.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "setformat/SplitSetNames.h"

#include <QFile>

using namespace pellam;

namespace tovrin {

namespace {

// Copies the volume at `path` into `file`, asking the host before each block
// whether to stop; the error names the file that failed.
Error copyVolume(EngineHost& host, QFile& volume, qint64 size, const QString& path,
                 OutputFile& file)
{
    CopyHooks hooks;
    hooks.stopRequested = [&host] { return host.stopRequested(); };
    hooks.beforeBlock = [&host] { host.processEvents(); };
    Copier copier(copyBlockSize(FlushPolicy::Segment, 0), std::move(hooks));
    const CopyOutcome outcome = copier.copy(CopySource::stream(volume, size), CopySink::file(file));
    // An interruption is passed on as it is, so that callers can tell it by its kind; the other
    // failures become Io errors below.
    if (outcome.done() || outcome.kind == CopyOutcome::Kind::Interrupted)
        return outcome.error;
    // A short or unreadable source is put down to the volume on the diskette, and any other
    // failure to the copy in the folder.
    const bool reading = outcome.kind == CopyOutcome::Kind::SourceShort ||
                         outcome.kind == CopyOutcome::Kind::ReadFailed;
    return Error::of(Error::Kind::Io, (reading ? path : file.path()) + QStringLiteral(": ") +
                                          (outcome.kind == CopyOutcome::Kind::SourceShort
                                               ? QStringLiteral("shorter than its size")
                                               : outcome.error.text));
}

} // namespace

RecoveryVolumeCopies::RecoveryVolumeCopies(const QString& folder, const SetOutline& outline,
                                           qint64 largestVolume)
    : m_folder(folder), m_outline(outline), m_largest(largestVolume)
{
}

RecoveryVolumeCopies::~RecoveryVolumeCopies()
{
    for (const std::unique_ptr<OutputFile>& file : m_files)
        file->discard();
}

Error RecoveryVolumeCopies::take(EngineHost& host, const QStringList& paths, int* copied)
{
    *copied = 0;
    for (const QString& path : paths) {
        const QString name = fileNameOf(path);
        // Compared without regard to case, so "SET.PAR2" is passed over once "set.par2" was
        // copied. If all are passed over, `copied` stays 0, which tells the caller that the disk
        // brought nothing new.
        if (m_names.contains(name.toLower()))
            continue;
        QFile volume;
        Error error;
        if (!openForReading(volume, path, &error))
            return Error::of(error.kind, path + QStringLiteral(": ") + error.text);
        // The size is taken once, and a volume that ends before it is reported as too short.
        const qint64 size = volume.size();
        // No volume of this set is larger: anything larger is no volume of it.
        if (size > m_largest)
            continue;
        // Temporary copies, never given their names: the folder is the
        // user's, and a file there of the volume's name stays untouched.
        auto file = std::make_unique<OutputFile>(joinPath(m_folder, name), FlushPolicy::Segment);
        if (!file->open(&error))
            return Error::of(error.kind, file->path() + QStringLiteral(": ") + error.text);
        error = copyVolume(host, volume, size, path, *file);
        volume.close();
        if (error.failed())
            return error;
        // Finished but not committed: the data is complete for read(), while the file keeps its
        // temporary name.
        if (!file->finish(&error))
            return Error::of(error.kind, file->path() + QStringLiteral(": ") + error.text);
        // Noted only after the whole copy has succeeded, so a volume that failed is not taken for
        // one already copied.
        m_names.append(name.toLower());
        m_files.push_back(std::move(file));
        ++*copied;
    }
    return Error();
}

// Reads all copies from the beginning at each call, so the result covers the earlier disks as well
// as the last.
RecoveryData RecoveryVolumeCopies::read(EngineHost& host) const
{
    QStringList paths;
    for (const std::unique_ptr<OutputFile>& file : m_files)
        paths.append(file->writtenPath());
    return RecoveryData::read(paths, m_outline, [&host] { return host.stopRequested(); });
}

} // namespace tovrin
