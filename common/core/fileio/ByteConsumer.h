#pragma once

#include <QtGlobal>

namespace pellam {

// Something that takes every byte of a copy as it passes, in order: the
// digests of a set, and whatever else is computed in the same pass. A
// consumer sees only bytes that reached the output (or, for a copy with no
// output, that were read).
//
// A consumer may work on threads of its own and go on reading the bytes it
// was handed after consume() returns; the copier then leaves them untouched
// until waitUntilPending() says they are read. Blocks are read in the order
// they were handed over.
class ByteConsumer
{
public:
    virtual ~ByteConsumer() = default;
    virtual void consume(const char* data, qint64 size) = 0;
    // Whether consume() returns before it has read the bytes.
    virtual bool readsLater() const { return false; }
    // Returns once at most `blocks` of the blocks handed over are still to be
    // read.
    virtual void waitUntilPending(int blocks) { Q_UNUSED(blocks); }
};

// Adds every byte of a copy to a running digest or sum of the caller's (any
// type with add(const char*, qint64): Md5, Sha256, PieceSums), which must
// outlive it.
template <typename Digest>
class AddTo : public ByteConsumer
{
public:
    explicit AddTo(Digest& digest) : m_digest(digest) {}
    void consume(const char* data, qint64 size) override { m_digest.add(data, size); }

private:
    Digest& m_digest;
};

} // namespace pellam
