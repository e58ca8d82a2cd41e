#pragma once

#include "Error.h"

#include <QtGlobal>

class QFileDevice;

namespace pellam {

// Reads up to `size` bytes at `offset` of an open file, as many as it holds
// there: fewer only at its end; the file's position does not move. -1 with
// `error` filled when the file cannot be read.
qint64 readAt(QFileDevice& file, qint64 offset, char* data, qint64 size, Error* error);

} // namespace pellam
