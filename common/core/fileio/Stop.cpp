/*
 * Asks the optional stop callback and, on a yes, fills the optional error with one fixed
 * Interrupted value.
 */
#include "fileio/Stop.h"

namespace pellam {

Error stoppedError()
{
    return Error::of(Error::Kind::Interrupted, QStringLiteral("Stopped"));
}

bool stopAsked(const std::function<bool()>& stop, Error* error)
{
    if (!stop || !stop())
        return false;
    if (error)
        *error = stoppedError();
    return true;
}

} // namespace pellam
