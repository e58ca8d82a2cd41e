#pragma once

#include "fileio/Error.h"

#include <functional>

namespace pellam {

// The error of work ended because a stop was asked for: the one way the
// programs spell it.
Error stoppedError();

// Whether `stop` (when given) asks to stop; `error`, when given, is then the
// stop's error.
bool stopAsked(const std::function<bool()>& stop, Error* error = nullptr);

} // namespace pellam
