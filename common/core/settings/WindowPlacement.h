#pragma once

#include <QString>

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

// Writes the first-run window values under `windowKey`: the bounds and the
// header split of `placement`, "Maximized" 0, and the desktop size 0, which
// matches no screen, so that the first start centres the window.
void writeFirstRunPlacement(const QString& windowKey, const WindowPlacement& placement);

} // namespace pellam
