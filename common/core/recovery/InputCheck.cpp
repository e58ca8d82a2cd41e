#include "recovery/InputCheck.h"

#include "fileio/FileIo.h"

#include <QFile>

#include <memory>

namespace pellam {

QList<bool> intactSlices(const QString& path, const RecoveryInput& input, qint64 sliceSize,
                         const std::function<bool()>& stop, Error* error)
{
    QList<bool> intact(input.sliceCount, false);
    QFile file;
    Error ignored;
    if (input.checksums.size() != input.sliceCount || !openForReading(file, path, &ignored))
        return intact;
    constexpr qint64 kBlock = 1024 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBlock]);
    const auto stopped = [&] {
        if (!stop || !stop())
            return false;
        *error = Error::of(Error::Kind::Interrupted, QStringLiteral("Stopped"));
        return true;
    };
    for (int j = 0; j < input.sliceCount; ++j) {
        const qint64 start = qint64(j) * sliceSize;
        const qint64 length = qMin(sliceSize, input.file.length - start);
        Md5 md5;
        qint64 done = 0;
        while (done < length) {
            if (stopped())
                return intact;
            const qint64 want = qMin(kBlock, length - done);
            const qint64 got = readAt(file, start + done, buffer.get(), want, &ignored);
            if (got <= 0)
                break;
            md5.add(buffer.get(), got);
            done += got;
        }
        if (done < length)
            break; // the file ends here: no later slice is whole either
        // The padding, a block at a time as well: a slice may be far longer
        // than the file's last piece of it.
        for (qint64 zeros = sliceSize - length; zeros > 0; zeros -= kBlock) {
            if (stopped())
                return intact;
            md5.addZeros(qMin(zeros, kBlock));
        }
        intact[j] = md5.digest() == input.checksums[j].md5;
    }
    return intact;
}

} // namespace pellam
