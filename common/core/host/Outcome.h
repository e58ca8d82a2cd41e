#pragma once

namespace pellam {

// How a split or join ended. Completed: the set was written or the file
// joined; Refused: a check said no before anything was written; Failed: an
// error stopped the copy; Cancelled: the user stopped it at a prompt.
enum class Outcome { Completed, Refused, Failed, Cancelled };

} // namespace pellam
