#pragma once

#include "splitter/engine/SplitRequest.h"

#include <QString>

namespace kardel {

// The message that refuses a split whose names the info file could not carry
// back to the joiner unchanged: an extension holding a CR, a Ctrl-Z or a
// backslash, or, with digests, a name holding a Ctrl-Z. It names the file
// and the character. Empty when the names can be carried; both splits ask
// before anything is written.
QString uncarriedNameMessage(const SplitRequest& request);

} // namespace kardel
