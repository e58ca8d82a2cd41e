/*
 * Keeps a main window's placement in the settings as separate named values under the window's key.
 * One function writes the values of a first run and another those of a closing window, each inside
 * a batch that lasts until the function returns. The stored... functions read the same names back,
 * each value with its own fallback, so a partly filled key still gives a usable answer.
 */
#include "settings/WindowPlacement.h"

#include "settings/RegFlag.h"
#include "settings/Registry.h"
#include "settings/SettingsStore.h"

namespace pellam {

namespace {

// Writers and readers share these names. Changing one makes values already stored under the old
// name read as missing, so that the fallbacks apply.
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kHeight = QStringLiteral("Height");
const QString kWidth = QStringLiteral("Width");
const QString kHeaderSplit = QStringLiteral("Source Header Split");
const QString kMaximized = QStringLiteral("Maximized");
const QString kDesktopHeight = QStringLiteral("Desktop Height");
const QString kDesktopWidth = QStringLiteral("Desktop Width");

} // namespace

void writeFirstRunPlacement(const QString& windowKey, const WindowPlacement& p)
{
    SettingsStore::Batch batch;
    RegWriteInteger(windowKey, kTop, p.top);
    RegWriteInteger(windowKey, kLeft, p.left);
    RegWriteInteger(windowKey, kHeight, p.height);
    RegWriteInteger(windowKey, kWidth, p.width);
    RegWriteInteger(windowKey, kHeaderSplit, p.headerSplit);
    RegWriteInteger(windowKey, kMaximized, 0);
    RegWriteInteger(windowKey, kDesktopHeight, 0);
    RegWriteInteger(windowKey, kDesktopWidth, 0);
}

QSize storedDesktopSize(const QString& windowKey)
{
    // Each side falls back to 0 on its own, so a key with only a height of 1080 gives 0 by 1080.
    const int height = RegReadInteger(windowKey, kDesktopHeight, 0);
    const int width = RegReadInteger(windowKey, kDesktopWidth, 0);
    return QSize(width, height);
}

QRect storedBounds(const QString& windowKey, const QRect& fallback)
{
    // Sizes are stored, not the right and bottom edges, because QRect's bottom() is top + height -
    // 1: top 100 and height 400 give bottom 499, and the 400 comes back unchanged.
    const int top = RegReadInteger(windowKey, kTop, fallback.top());
    const int left = RegReadInteger(windowKey, kLeft, fallback.left());
    const int height = RegReadInteger(windowKey, kHeight, fallback.height());
    const int width = RegReadInteger(windowKey, kWidth, fallback.width());
    return QRect(left, top, width, height);
}

int storedHeaderSplit(const QString& windowKey, int fallback)
{
    return RegReadInteger(windowKey, kHeaderSplit, fallback);
}

bool storedMaximized(const QString& windowKey)
{
    return RegReadFlag(windowKey, kMaximized);
}

void storeClosedWindow(const QString& windowKey, const QRect& normalBounds, int headerSplit,
                       bool maximized, const QSize& screen)
{
    // The placement in one write of the store.
    SettingsStore::Batch batch;
    RegWriteInteger(windowKey, kTop, normalBounds.top());
    RegWriteInteger(windowKey, kLeft, normalBounds.left());
    RegWriteInteger(windowKey, kHeight, normalBounds.height());
    RegWriteInteger(windowKey, kWidth, normalBounds.width());
    RegWriteInteger(windowKey, kHeaderSplit, headerSplit);
    // "Maximized" is written 0 first and then 1, in the order the windows
    // always wrote it.
    RegWriteInteger(windowKey, kMaximized, 0);
    RegWriteInteger(windowKey, kDesktopHeight, screen.height());
    RegWriteInteger(windowKey, kDesktopWidth, screen.width());
    // A window that is not maximized keeps the 0 written above, which also replaces a 1 left from
    // an earlier close.
    if (maximized)
        RegWriteFlag(windowKey, kMaximized, true);
}

} // namespace pellam
