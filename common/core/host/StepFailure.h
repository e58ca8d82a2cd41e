#pragma once

#include "fileio/Error.h"

#include <QString>

namespace pellam {

// What stopped an engine's step: `text`, the message the user reads, of the
// kind of its `cause` (a full disk stays NoSpace), or Io where the cause
// gives none, so that a failure always reads as one.
inline Error stepFailure(const Error& cause, const QString& text)
{
    return Error::of(cause.failed() ? cause.kind : Error::Kind::Io, text);
}

} // namespace pellam
