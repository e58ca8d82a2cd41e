#pragma once

#include "fileio/Error.h"
#include "fileio/OutputFile.h"
#include "host/EngineHost.h"
#include "recovery/RecoveryDescription.h"
#include "splitter/engine/SplitRequest.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <functional>

namespace kardel {

// The recovery data of a split across diskettes, once the set is written:
// the pieces described from the source read again (their lengths are known
// only then) and checked against what went into them, the index beside the
// info file, and the volumes, as many on each further disk as fit. The
// slices are a sixteenth of the largest piece, so that volumes fit on disks
// like the set's with little room left over, and a lost piece takes sixteen
// recovery slices to rebuild.
//
// The split asks for the disks; this writes what goes on them. Every
// failure's text ends the way the user reads it (the set is complete
// without the recovery data, or the split is aborted).
class DisketteRecoveryWriter
{
public:
    // A lost piece of a set across disks takes this many recovery slices.
    static constexpr qint64 kSlicesPerPiece = 16;

    DisketteRecoveryWriter(pellam::EngineHost& host, const SplitRequest& request, QFile& source);

    // Describes the pieces of `lengths` whose MD5s the copy took as
    // `digests`, from the source read again.
    pellam::Error describe(const QList<qint64>& lengths, const QList<QByteArray>& digests);
    // The index's bytes, once described.
    QByteArray index() const { return m_description.packets(); }
    // The volumes the recovery data takes in all, and the bytes of each.
    int volumeCount() const;
    qint64 volumeBytes() const { return m_description.volumeBytes(); }
    // How many of the `left` volumes still to write fit beside the index on a
    // medium of `room` free bytes, `block`-byte blocks and the file size
    // limit `sizeLimit` (below 0: none).
    int volumesFitting(qint64 room, qint64 block, qint64 sizeLimit, int left) const;

    // Writes the index into `file` (open and empty) and makes it whole on
    // the device under its name.
    pellam::Error finishIndex(pellam::OutputFile& file) const;
    // The volumes of the recovery slices first ... first + count - 1 beside
    // the info file `infoPath`. `isSource` tells a path that is the source
    // itself (refused); `written` is told of each file once it is whole.
    pellam::Error writeVolumes(const QString& infoPath, int first, int count,
                               const std::function<bool(const QString&)>& isSource,
                               const std::function<void(const QString&)>& written);

    // "Error writing the recovery data\n<path>\n\n<reason>\n\nThe split set
    // is complete without it.", of the reason's kind.
    static pellam::Error failed(const QString& path, const pellam::Error& reason);

private:
    pellam::EngineHost& m_host;
    const SplitRequest& m_request;
    QFile& m_source;
    pellam::RecoveryDescription m_description;
};

// The room a file of `bytes` takes on a file system of `block`-byte blocks
// (`bytes` itself when the block size is not known).
qint64 roundedToBlocks(qint64 bytes, qint64 block);

} // namespace kardel
