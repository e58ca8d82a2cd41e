#include "recovery/InputCheck.h"

#include "fileio/BlockSizes.h"
#include "fileio/Copier.h"
#include "fileio/FileIo.h"
#include "fileio/Stop.h"

#include <QFile>

namespace pellam {

QList<bool> intactSlices(const QString& path, const RecoveryInput& input, qint64 sliceSize,
                         const std::function<bool()>& stop, Error* error)
{
    QList<bool> intact(input.sliceCount, false);
    QFile file;
    Error ignored;
    if (input.checksums.size() != input.sliceCount || !openForReading(file, path, &ignored))
        return intact;
    CopyHooks hooks;
    hooks.stopRequested = stop;
    Copier copier(kCheckBlock, std::move(hooks));
    Md5Consumer md5;
    copier.addConsumer(&md5);
    for (int j = 0; j < input.sliceCount; ++j) {
        const qint64 start = qint64(j) * sliceSize;
        const qint64 length = qMin(sliceSize, input.file.length - start);
        const CopyOutcome read =
            copier.copy(CopySource::range(file, start, length), CopySink::consumersOnly());
        if (read.kind == CopyOutcome::Kind::Interrupted) {
            *error = read.error;
            return intact;
        }
        if (!read.done())
            break; // the file ends here: no later slice is whole either
        // The padding, a block at a time as well: a slice may be far longer
        // than the file's last piece of it.
        for (qint64 zeros = sliceSize - length; zeros > 0; zeros -= kCheckBlock) {
            if (stopAsked(stop, error))
                return intact;
            md5.addZeros(qMin(zeros, kCheckBlock));
        }
        intact[j] = md5.take() == input.checksums[j].md5;
    }
    return intact;
}

} // namespace pellam
