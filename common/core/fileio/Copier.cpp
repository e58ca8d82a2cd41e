#include "fileio/Copier.h"

#include "fileio/FileIo.h"
#include "fileio/OutputFile.h"
#include "fileio/Stop.h"

#include <QFileDevice>

#include <cerrno>

namespace pellam {

namespace {

// Buffers in the ring: enough for the hashing to catch up with the copy
// from a slow block or two, few enough to keep the memory small.
constexpr int kRing = 8;

AlignedBuffer allocate(qint64 bytes)
{
    AlignedBuffer buffer = alignedBuffer(bytes);
    if (!buffer)
        qFatal("Out of memory for a copy's blocks");
    return buffer;
}

} // namespace

Copier::Copier(qint64 blockSize, CopyHooks hooks)
    : m_blockSize(blockSize), m_hooks(std::move(hooks)), m_buffers(allocate(blockSize))
{
}

Copier::~Copier()
{
    // The buffers go; nobody may be reading them then.
    waitForConsumers(0);
}

void Copier::addConsumer(ByteConsumer* consumer)
{
    if (!consumer)
        return;
    m_consumers.push_back(consumer);
    if (consumer->readsLater() && m_ring == 1) {
        waitForConsumers(0);
        m_buffers = allocate(m_blockSize * kRing);
        m_ring = kRing;
        m_next = 0;
    }
}

void Copier::waitForConsumers(int pending)
{
    for (ByteConsumer* consumer : m_consumers)
        consumer->waitUntilPending(pending);
}

char* Copier::nextBuffer()
{
    char* buffer = m_buffers.get() + (m_next % m_ring) * m_blockSize;
    ++m_next;
    // The buffer was handed over `m_ring` blocks ago: it is free once at
    // most the blocks after it are still to be read.
    if (m_ring > 1)
        waitForConsumers(m_ring - 1);
    return buffer;
}

void Copier::consume(const char* data, qint64 size)
{
    for (ByteConsumer* consumer : m_consumers)
        consumer->consume(data, size);
}

CopyOutcome Copier::copy(QFileDevice& source, qint64 size, OutputFile* sink)
{
    return copy(CopySource::stream(source, qMax(size, qint64(0))),
                sink ? CopySink::file(*sink) : CopySink::consumersOnly());
}

CopyOutcome Copier::copy(CopySource source, CopySink sink)
{
    using Kind = CopyOutcome::Kind;
    OutputFile* const appended = sink.appendedFile();
    while (source.remaining() != 0) {
        if (m_hooks.beforeBlock)
            m_hooks.beforeBlock();
        if (m_hooks.stopRequested && m_hooks.stopRequested())
            return {Kind::Interrupted, stoppedError()};
        char* const block = nextBuffer();
        Error failure;
        const qint64 got = source.read(block, m_blockSize, &failure);
        if (got < 0)
            return {Kind::ReadFailed, failure};
        if (got == 0) {
            if (source.remaining() == CopySource::kToEnd)
                break;
            return {Kind::SourceShort,
                    Error::of(Error::Kind::Io, QStringLiteral("The source ended early"))};
        }
        // block[0, got) holds the next bytes of the source.
        const qint64 sizeBefore = appended ? appended->size() : 0;
        if (!sink.write(block, got, &failure)) {
            if (!appended || failure.kind != Error::Kind::TooLarge)
                return {Kind::WriteFailed, failure};
            return keepPartOfBlock(source, block, got, sizeBefore, *appended, failure);
        }
        consume(block, got);
        m_copied += got;
        if (m_hooks.afterBlock)
            m_hooks.afterBlock();
        if (m_hooks.progress)
            m_hooks.progress(m_copied);
    }
    return {};
}

// The file took `sink.size() - sizeBefore` bytes of the block before its
// file system refused more.
CopyOutcome Copier::keepPartOfBlock(CopySource& source, const char* block, qint64 got,
                                    qint64 sizeBefore, OutputFile& sink, const Error& failure)
{
    using Kind = CopyOutcome::Kind;
    const qint64 kept = qBound(qint64(0), sink.size() - sizeBefore, got);
    if (!m_sizeLimitEndsRange)
        return {Kind::TooLarge, failure, kept};
    // A file that took no byte at all carries no piece: nothing goes on.
    if (sink.size() <= 0)
        return {Kind::WriteFailed, failure};
    // The source goes back to the first byte the file did not take.
    if (!source.putBack(got - kept))
        return {Kind::WriteFailed, failure};
    consume(block, kept);
    m_copied += kept;
    if (m_hooks.progress)
        m_hooks.progress(m_copied);
    return {Kind::TooLarge, failure, kept};
}

} // namespace pellam
