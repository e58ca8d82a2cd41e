#pragma once

#include "splitter/engine/SplitRequest.h"
#include "splitter/engine/SplitterOptions.h"

namespace kardel {

// What a split started from the window shows and plays besides its work, as
// the options dialog set it: minimising while splitting to `media`, the
// finished message and the finished sound. Without widgets, so that the
// engines' tests fill a request as the window does.
inline void fillSignalsFromSettings(SplitRequest& request, Media media)
{
    request.minimizeWhileWorking = minimizeWhileSplitting(media);
    request.finishedMessage = splitFinishedMessage();
    request.finishedSound = splitFinishedPlaySound();
    request.finishedSoundFile = splitFinishedSound();
}

} // namespace kardel
