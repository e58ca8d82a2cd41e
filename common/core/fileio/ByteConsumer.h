#pragma once

#include <QtGlobal>

namespace pellam {

// Something that takes every byte of a copy as it passes, in order: the
// digests of a set, and whatever else is computed in the same pass. A
// consumer sees only bytes that reached the output (or, for a copy with no
// output, that were read).
class ByteConsumer
{
public:
    virtual ~ByteConsumer() = default;
    virtual void consume(const char* data, qint64 size) = 0;
};

} // namespace pellam
