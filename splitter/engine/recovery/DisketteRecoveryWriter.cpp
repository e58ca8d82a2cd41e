/*
 * Builds the recovery data of a finished split from the source file and writes it out. describe()
 * has to succeed first: it fills the description from which the index, the volume count and the
 * volume size are taken. The caller then asks volumesFitting() for each disk and passes the
 * resulting range to writeVolumes(). Long reads of the source poll the host, so a stop request
 * ends them as an interrupted split.
 */
#include "splitter/engine/recovery/DisketteRecoveryWriter.h"

#include "host/StepFailure.h"
#include "recovery/RecoveryFromSource.h"
#include "recovery/RecoveryWriter.h"
#include "setformat/SplitSetNames.h"
#include "splitter/engine/SplitRules.h"

#include <memory>
#include <vector>

using namespace pellam;

namespace kardel {

qint64 roundedToBlocks(qint64 bytes, qint64 block)
{
    // Rounds up to whole blocks: 1000 bytes in 512-byte blocks give 1511 / 512 = 2 blocks, 1024
    // bytes.
    return block > 0 ? (bytes + block - 1) / block * block : bytes;
}

// The host, the request and the source are held by reference and must outlive this object.
DisketteRecoveryWriter::DisketteRecoveryWriter(EngineHost& host, const SplitRequest& request,
                                               QFile& source)
    : m_host(host), m_request(request), m_source(source), m_description({})
{
}

Error DisketteRecoveryWriter::failed(const QString& path, const Error& reason)
{
    return stepFailure(reason, QStringLiteral("Error writing the recovery data\n") + path +
                                   QStringLiteral("\n\n") + reason.text +
                                   QStringLiteral("\n\nThe split set is complete without it."));
}

Error DisketteRecoveryWriter::describe(const QList<qint64>& lengths,
                                       const QList<QByteArray>& digests)
{
    Error error;
    const QList<QByteArray> heads = pieceHeadDigests(m_source, lengths, &error);
    // A list of another length than asked for is the sign of failure; `error` then holds the
    // reason.
    if (heads.size() != lengths.size())
        return splitFailure(QStringLiteral("Error reading source file"), m_request.sourcePath,
                            error);
    QList<RecoveryPiece> pieces;
    qint64 largest = 0;
    for (qsizetype k = 0; k < lengths.size(); ++k) {
        // The folder "/" only serves to form a path; the description keeps the bare file name.
        pieces.append({fileNameOf(segmentPath(QStringLiteral("/"), m_request.baseSourcePath(), k)),
                       lengths[k], heads[k]});
        largest = qMax(largest, lengths[k]);
    }
    // A sixteenth of the largest piece, rounded up, then rounded up to a multiple of 4 and at
    // least 4. A largest piece of 1000 bytes gives 63, then 64, and 16 slices of 64 cover it.
    const qint64 sliceSize =
        qMax<qint64>(4, (largest + kSlicesPerPiece - 1) / kSlicesPerPiece + 3) / 4 * 4;
    m_description = RecoveryDescription(pieces, sliceSize);
    const QList<PieceChecksums> checksums =
        checksumsFromSource(m_source, lengths, sliceSize, &error, [this] {
            m_host.processEvents();
            return m_host.stopRequested();
        });
    if (checksums.size() != lengths.size())
        return error.kind == Error::Kind::Interrupted
                   ? splitInterrupted()
                   : splitFailure(QStringLiteral("Error reading source file"), m_request.sourcePath,
                                  error);
    for (qsizetype k = 0; k < lengths.size(); ++k) {
        // value() yields an empty array when `digests` is shorter than `lengths`, where indexing
        // would run past the end.
        if (checksums[k].fileMd5 != digests.value(k))
            return splitFailure(
                QStringLiteral("Error reading source file"), m_request.sourcePath,
                Error::of(Error::Kind::Io, QStringLiteral("The file changed while it was split.")));
    }
    // The checksums enter the description only after every piece has matched its digest.
    m_description.setChecksums(checksums);
    return Error();
}

int DisketteRecoveryWriter::volumeCount() const
{
    // With recovery for 2 lost pieces and 16 slices in the largest, this gives 32 volumes.
    return int(m_request.recovery * m_description.mostSlices());
}

int DisketteRecoveryWriter::volumesFitting(qint64 room, qint64 block, qint64 sizeLimit,
                                           int left) const
{
    // The limit concerns the file's own length, so it is compared before rounding to blocks.
    if (sizeLimit >= 0 && volumeBytes() > sizeLimit)
        return 0;
    const qint64 volume = roundedToBlocks(volumeBytes(), block);
    const qint64 indexBytes = m_description.packets().size();
    // Needs a described set, since the volume size is the divisor. With 1000000 bytes free,
    // 1024-byte blocks, a 3000-byte index and 92000-byte volumes: (1000000 - 3072) / 92160 = 10
    // volumes, or `left` if that is less.
    return int(qMin<qint64>(left, (room - roundedToBlocks(indexBytes, block)) / volume));
}

Error DisketteRecoveryWriter::finishIndex(OutputFile& file) const
{
    Error error;
    const QByteArray packets = m_description.packets();
    if (!file.write(packets.constData(), packets.size(), &error) || !file.commit(&error))
        return failed(file.path(), error);
    return Error();
}

Error DisketteRecoveryWriter::writeVolumes(const QString& infoPath, int first, int count,
                                           const std::function<bool(const QString&)>& isSource,
                                           const std::function<void(const QString&)>& written)
{
    const int total = volumeCount();
    Error error;
    // `files` owns the outputs; `volumes` and `exponents` run parallel to it, so one index means
    // the same volume in all three.
    std::vector<std::unique_ptr<OutputFile>> files;
    std::vector<OutputFile*> volumes;
    QList<int> exponents;
    for (int e = first; e < first + count; ++e) {
        // The name depends on the total over all disks, not on `count`, so it stays the same
        // however the volumes are spread.
        const QString path = recoveryVolumePath(infoPath, e, total - 1);
        // Tested before the file is opened, while the source is still untouched.
        if (isSource(path))
            return Error::of(Error::Kind::Io, replacesSourceMessage(m_request.sourcePath));
        files.push_back(
            std::make_unique<OutputFile>(path, m_request.flush, OutputFile::Replace::AtOnce));
        if (!files.back()->open(&error))
            return failed(path, error);
        volumes.push_back(files.back().get());
        exponents.append(e);
    }
    const auto stop = [this] {
        m_host.processEvents();
        return m_host.stopRequested();
    };
    qsizetype failedVolume = -1;
    if (!writeVolumesFromSource(m_source, m_description, exponents, volumes, &error, stop,
                                &failedVolume)) {
        // The volume that could not be written, or the source that could not
        // be read.
        if (error.kind == Error::Kind::Interrupted)
            return splitInterrupted();
        // An index of -1 means that no volume failed, so the source is named instead.
        return failed(failedVolume >= 0 ? volumes[size_t(failedVolume)]->path()
                                        : m_request.sourcePath,
                      error);
    }
    for (const std::unique_ptr<OutputFile>& file : files) {
        // Commits start once the slices of all these volumes are written. If one fails, the
        // volumes before it have already been committed and reported.
        if (!file->commit(&error))
            return failed(file->path(), error);
        written(file->path());
    }
    return Error();
}

} // namespace kardel
