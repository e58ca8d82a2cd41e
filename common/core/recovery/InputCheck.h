#pragma once

#include "fileio/ByteConsumer.h"
#include "fileio/Error.h"
#include "recovery/Md5.h"
#include "recovery/RecoveryData.h"

#include <QList>
#include <QString>

#include <functional>

namespace pellam {

// The MD5 of the bytes of a copy, as they pass (a check of a file that the
// recovery data describes).
class Md5Consumer : public ByteConsumer
{
public:
    void consume(const char* data, qint64 size) override { m_md5.add(data, size); }
    // `count` zero bytes, as if they had passed (the padding of a slice).
    void addZeros(qint64 count) { m_md5.addZeros(count); }
    // The digest so far, then starts again from nothing.
    QByteArray take()
    {
        const QByteArray digest = m_md5.digest();
        m_md5 = Md5();
        return digest;
    }

private:
    Md5 m_md5;
};

// Which slices of the input file `input`, read from `path`, are as the
// recovery data recorded them: slice j is read at its place in the file (j
// times the slice size), padded with zeros to the slice size, and its MD5
// compared with the recorded one. A slice that the file does not hold whole
// is not intact; the rest of the file is not looked at. All false when the
// input has no slice checksums or the file cannot be read; `stop`, asked
// before each block read or padded, ends the check with the error
// Interrupted.
QList<bool> intactSlices(const QString& path, const RecoveryInput& input, qint64 sliceSize,
                         const std::function<bool()>& stop, Error* error);

} // namespace pellam
