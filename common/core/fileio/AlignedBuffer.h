#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <memory>

namespace pellam {

struct AlignedFree
{
    void operator()(char* p) const { std::free(p); }
};

// A block of memory on a 64-byte boundary (a cache line, the widest vector
// load): the copier's blocks and the recovery passes' windows.
using AlignedBuffer = std::unique_ptr<char, AlignedFree>;

// `bytes` (rounded up to 64) on a 64-byte boundary; null when there is no
// memory for it.
AlignedBuffer alignedBuffer(qint64 bytes);

} // namespace pellam
