#pragma once

namespace pellam {

// A main window's normal bounds and the width of its header's first column,
// as the settings keep them.
struct WindowPlacement
{
    int top = 0;
    int left = 0;
    int height = 0;
    int width = 0;
    int headerSplit = 0;
};

} // namespace pellam
