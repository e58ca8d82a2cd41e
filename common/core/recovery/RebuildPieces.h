#pragma once

#include "fileio/Error.h"
#include "recovery/RecoveryData.h"
#include "recovery/SliceRebuild.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pellam {

class OutputFile;

// What the checks found of one input file of the recovery data.
struct InputOnDisk
{
    QString path;      // where it is; empty when it is missing
    qint64 offset = 0; // where its bytes begin in that file (a piece inside a joined file)
    bool good = false; // all of it as recorded
    // When not good: which of its slices are intact all the same (see
    // intactSlices()); empty when none is.
    QList<bool> intactSlices;
};

// A piece to rebuild: input file `input`, written into `out`, and checked
// against the MD5 that the recovery data records and, when given, the
// SHA-256 (64 lower-case hex digits) of the info file's digest line.
struct PieceOutput
{
    int input = 0;
    OutputFile* out = nullptr;
    QByteArray sha256Hex;
    // From 0: the piece goes into `out` from this offset (a gap left for it
    // in a file being joined), which the caller opened and finishes.
    qint64 at = -1;
};

// The input slices that have to be rebuilt, by index in the set's order:
// every slice of an input that is not good, but for its intact ones.
QList<int> slicesToRebuild(const RecoveryData& data, const QList<InputOnDisk>& inputs);

// Rebuilds `outputs` from the files that are there (`inputs`, one per input
// file of `data`, read only) and the recovery slices, in one pass over them
// (see rebuildSlices()). Each output is opened here (or, with `at`, was
// opened by the caller) and every slice written in its place: the intact
// ones copied from the file, the rebuilt ones as the pass makes them. Once
// written, each piece is read back and checked against its MD5 and digest,
// and one of its own is finished under its temporary name; the caller
// commits it, or reads it there and lets it go. The error's kind is None
// when every output was rebuilt and checked. Needs at least as many
// recovery slices as slicesToRebuild() gives.
Error rebuildPieces(const RecoveryData& data, const QList<InputOnDisk>& inputs,
                    const QList<PieceOutput>& outputs, const RebuildHooks& hooks = {});

} // namespace pellam
