#pragma once

#include <QRect>
#include <QSize>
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

// The values a main window keeps under `windowKey`, each read on its own
// with the fallback its caller gives for a missing value.

// The screen size when the window was last closed; 0 by 0 when missing.
QSize storedDesktopSize(const QString& windowKey);
// The normal bounds, each side falling back to that of `fallback`.
QRect storedBounds(const QString& windowKey, const QRect& fallback);
int storedHeaderSplit(const QString& windowKey, int fallback);
// True when the stored "Maximized" is 1.
bool storedMaximized(const QString& windowKey);

// What a main window writes when it closes: its normal bounds, header split,
// maximized state and the size of the screen it was closed on.
void storeClosedWindow(const QString& windowKey, const QRect& normalBounds, int headerSplit,
                       bool maximized, const QSize& screen);

} // namespace pellam
