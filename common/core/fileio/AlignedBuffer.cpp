/*
 * Allocates memory blocks on 64-byte boundaries.
 */
#include "fileio/AlignedBuffer.h"

namespace pellam {

AlignedBuffer alignedBuffer(qint64 bytes)
{
    // aligned_alloc wants a multiple of the alignment: 0 becomes 64, 65 becomes 128.
    const size_t rounded = size_t((qMax(bytes, qint64(1)) + 63) / 64 * 64);
    return AlignedBuffer(static_cast<char*>(std::aligned_alloc(64, rounded)));
}

} // namespace pellam
