#pragma once

#include "fileio/Error.h"
#include "recovery/RecoveryData.h"

#include <QList>
#include <QString>

#include <functional>

namespace pellam {

// An input slice that is there: `length` bytes of it lie in the file `path`
// from `offset` (fewer than the slice size at a file's end: the rest counts
// as zeros).
struct KnownSlice
{
    int index = 0; // in the set's order of input slices
    QString path;
    qint64 offset = 0;
    qint64 length = 0;
};

// What one rebuild works from: every input slice of the set is either known
// or one of `unknown`, and as many recovery slices as there are unknown ones.
struct SliceRebuildJob
{
    qint64 sliceSize = 0;
    QList<KnownSlice> known;
    QList<int> unknown; // input slices to rebuild, by index in the set's order
    QList<RecoverySliceAt> recovery;
};

// Takes the rebuilt data of unknown slice `u` (its place in job.unknown),
// `size` bytes at `offset` in the slice; each slice's chunks come in order.
// False with `error` ends the rebuild.
using SliceSink =
    std::function<bool(int u, qint64 offset, const char* data, qint64 size, Error* error)>;

// What a rebuild asks of the program around it; both may be left empty.
struct RebuildHooks
{
    std::function<bool()> stop;                              // asked before each block read
    std::function<void(qint64 done, qint64 total)> progress; // bytes of a slice done
};

// The bytes of each slice worked on at a time when `unknown` slices are
// rebuilt: 1 MiB, less for many slices (so that their buffers stay within
// 64 MiB) and never more than a slice.
qint64 rebuildChunkSize(qint64 sliceSize, int unknown);

// Rebuilds the unknown slices in one pass over the known and recovery
// slices, chunk by chunk, so that memory stays a few chunks for each
// recovery slice used, whatever the slice size: each chunk of the recovery
// slices has the known slices' part taken out, and the k x k system is
// solved for that chunk of every unknown slice. The files are read only.
// The error's kind is None when every chunk was handed to `sink`.
Error rebuildSlices(const SliceRebuildJob& job, const SliceSink& sink,
                    const RebuildHooks& hooks = {});

} // namespace pellam
