#pragma once

#include "joiner/engine/JoinRequest.h"
#include "joiner/engine/JoinerOptions.h"

namespace tovrin {

// What a join started from the window shows and plays besides its work, as
// the options dialog set it: minimising while joining, the finished message
// and the finished sound. Without widgets, so that the engines' tests fill a
// request as the window does.
inline void fillSignalsFromSettings(JoinRequest& request)
{
    request.minimizeWhileWorking = minimizeWhileJoining();
    request.finishedMessage = joinFinishedMessage();
    request.finishedSound = joinFinishedPlaySound();
    request.finishedSoundFile = joinFinishedSound();
}

} // namespace tovrin
