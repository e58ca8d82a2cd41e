#pragma once

#include "fileio/AlignedBuffer.h"
#include "fileio/ByteConsumer.h"
#include "fileio/CopySink.h"
#include "fileio/CopySource.h"
#include "fileio/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFileDevice;

namespace pellam {

class OutputFile;

// How a copy of a byte range ended.
struct CopyOutcome
{
    enum class Kind {
        Done,        // the whole range is copied
        SourceShort, // the source ended before the range did
        ReadFailed,  // reading the source failed (error)
        WriteFailed, // writing the output failed (error: NoSpace, Closed, ...)
        TooLarge,    // the output's file system holds no larger file (error)
        Interrupted  // a stop was asked for before a block
    };
    Kind kind = Kind::Done;
    // Why, as the code acts on it and as the user reads it: None when done;
    // for SourceShort an Io error that says the source ended; for
    // Interrupted the stop's error (stoppedError()).
    Error error;
    // TooLarge: how many bytes of the last block the file kept.
    qint64 keptOfBlock = 0;

    bool done() const { return kind == Kind::Done; }
};

// What a copy asks of the program around it; every member may be left empty.
struct CopyHooks
{
    // Asked before each block; true ends the copy as Interrupted.
    std::function<bool()> stopRequested;
    // Called before each block, ahead of the stop question.
    std::function<void()> beforeBlock;
    // Called after each block is written and consumed, before its progress.
    std::function<void()> afterBlock;
    // Told the bytes copied in all ranges so far, after each block.
    std::function<void(qint64 copied)> progress;
};

// The one loop that moves bytes in the programs: reads a source (a range
// of a file, a whole file from an offset, a stream) block by block, writes
// each block to a sink (an output file, nothing for a copy that only reads,
// such as a check, or a stream such as standard output), hands it to the
// consumers, and reports progress. A block is read only once the one before is written (and, under
// FlushPolicy::Block, on the device: OutputFile::write sees to that).
//
// The copier counts the bytes of all ranges copied through it, so that one
// copier serves a whole split or join, range after range.
class Copier
{
public:
    explicit Copier(qint64 blockSize, CopyHooks hooks = {});
    ~Copier();
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    // `consumer` gets every byte copied from now on; it must outlive the copier.
    void addConsumer(ByteConsumer* consumer);

    // When the output's file system refuses to let a file grow (EFBIG) after
    // it took part of a block, that part counts as copied: it goes to the
    // consumers and the progress, the source is put back right after it, and
    // the outcome is TooLarge, so that the caller can go on in another file
    // (WriteFailed when the file holds no byte, or the source cannot be put
    // back). Off by default: the copy then ends as TooLarge with nothing of the
    // block counted.
    void setSizeLimitEndsRange(bool on) { m_sizeLimitEndsRange = on; }

    // Copies what `source` holds to `sink`.
    CopyOutcome copy(CopySource source, CopySink sink);
    // Copies the next `size` bytes of `source` (from its current position) to
    // `sink`, or only reads them when `sink` is null.
    CopyOutcome copy(QFileDevice& source, qint64 size, OutputFile* sink);

    // Bytes copied in all ranges so far; set back for a range read again.
    qint64 copied() const { return m_copied; }
    void setCopied(qint64 copied) { m_copied = copied; }

private:
    CopyOutcome keepPartOfBlock(CopySource& source, const char* block, qint64 got,
                                qint64 sizeBefore, OutputFile& sink, const Error& failure);
    void consume(const char* data, qint64 size);

    char* nextBuffer();
    void waitForConsumers(int pending);

    qint64 m_blockSize;
    CopyHooks m_hooks;
    // One buffer, or a ring of kRing for consumers that read a block after
    // the copy has moved on (BlockHasher): the copy reads into the next one
    // while they work, and never into one they have yet to read.
    AlignedBuffer m_buffers;
    int m_ring = 1;
    qint64 m_next = 0; // blocks read so far, modulo the ring: the next buffer
    std::vector<ByteConsumer*> m_consumers;
    qint64 m_copied = 0;
    bool m_sizeLimitEndsRange = false;
};

} // namespace pellam
