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

} // namespace pellam
