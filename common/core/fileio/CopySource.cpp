/*
 * Gives a copy one way to read from a descriptor or an OutputFile at explicit offsets, from a
 * QFileDevice at its own position, or from a descriptor in sequence. The factories choose the
 * kind, read() moves m_position and m_remaining by what it got, and putBack() undoes the tail of
 * that. Files and devices are borrowed, so they must stay open while the source is in use.
 */
#include "fileio/CopySource.h"

#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"

#include <QFileDevice>

#include <cerrno>
#include <unistd.h>

namespace pellam {

CopySource CopySource::range(QFileDevice& file, qint64 offset, qint64 length)
{
    return range(int(file.handle()), offset, length);
}

CopySource CopySource::range(int fd, qint64 offset, qint64 length)
{
    CopySource source(Kind::Positioned, offset, qMax(length, qint64(0)));
    source.m_fd = fd;
    return source;
}

CopySource CopySource::range(OutputFile& file, qint64 offset, qint64 length)
{
    CopySource source(Kind::OutputRange, offset, qMax(length, qint64(0)));
    source.m_output = &file;
    return source;
}

CopySource CopySource::wholeFile(QFileDevice& file, qint64 offset)
{
    // An offset past the end gives an empty source: size 100 and offset 120 make -20, which
    // range() raises to 0.
    return range(file, offset, file.size() - offset);
}

CopySource CopySource::stream(QFileDevice& device, qint64 length)
{
    CopySource source(Kind::Device, 0, length);
    source.m_device = &device;
    return source;
}

CopySource CopySource::stream(int fd, qint64 length)
{
    CopySource source(Kind::Descriptor, 0, length);
    source.m_fd = fd;
    return source;
}

qint64 CopySource::read(char* data, qint64 size, Error* error)
{
    if (m_remaining != kToEnd)
        size = qMin(size, m_remaining);
    // A finished range gives 0, as does a source at its end; the caller tells them apart by
    // remaining().
    if (size <= 0)
        return 0;
    qint64 got = -1;
    switch (m_kind) {
    case Kind::Positioned:
        got = readAt(m_fd, m_position, data, size, error);
        break;
    case Kind::OutputRange:
        got = m_output->readAt(m_position, data, size, error);
        break;
    case Kind::Device:
        got = readBlock(*m_device, data, size, error);
        break;
    case Kind::Descriptor:
        do
            got = ::read(m_fd, data, size_t(size));
        while (got < 0 && errno == EINTR);
        if (got < 0)
            *error = Error::fromErrno(errno);
        break;
    }
    if (got > 0) {
        m_position += got;
        if (m_remaining != kToEnd)
            m_remaining -= got;
    }
    return got;
}

bool CopySource::putBack(qint64 bytes)
{
    // Nothing to undo succeeds even for a descriptor, which cannot go back.
    if (bytes <= 0)
        return true;
    switch (m_kind) {
    case Kind::Positioned:
    case Kind::OutputRange:
        // The next read passes m_position again, so correcting the counters below is enough.
        break;
    case Kind::Device:
        // Sought before the counters change, so a failed seek leaves them as they were.
        if (!m_device->seek(m_device->pos() - bytes))
            return false;
        break;
    case Kind::Descriptor:
        return false;
    }
    m_position -= bytes;
    if (m_remaining != kToEnd)
        m_remaining += bytes;
    return true;
}

} // namespace pellam
