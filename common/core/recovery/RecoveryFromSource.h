#pragma once

#include "fileio/Error.h"
#include "recovery/RecoveryDescription.h"

#include <QList>
#include <QtGlobal>

#include <functional>
#include <vector>

class QFileDevice;

namespace pellam {

class OutputFile;

// Recovery data worked out afresh from the source of a split whose pieces'
// sizes are known only once they are written (across disks). The pieces lie
// one after another from the source's start. `stop` is asked between reads;
// a stop ends the work as Interrupted.

// The checksums of pieces of `lengths` cut into slices of `sliceSize`.
QList<PieceChecksums> checksumsFromSource(QFileDevice& source, const QList<qint64>& lengths,
                                          qint64 sliceSize, Error* error,
                                          const std::function<bool()>& stop = {});

// Writes the volume holding the recovery slice of exponents[v] into
// volumes[v] (each open and empty) for the set `description` describes (its
// checksums set), in one pass over the source. Each slice is made window by
// window, summed over every slice of every piece and written out in order,
// so memory stays within a bound however large the slices. The volumes are
// left to be finished by the caller. On a failure, `failedVolume` (when
// given) gets the index in `volumes` of the one that could not be written,
// or -1 when no volume failed (the source could not be read, or a stop).
bool writeVolumesFromSource(QFileDevice& source, const RecoveryDescription& description,
                            const QList<int>& exponents, const std::vector<OutputFile*>& volumes,
                            Error* error, const std::function<bool()>& stop = {},
                            qsizetype* failedVolume = nullptr);

} // namespace pellam
