/*
 * Reports the primary screen's size, or a replacement kept in one process-wide optional.
 */
#include "ui/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>

namespace pellam {

namespace {

std::optional<QSize>& injected()
{
    static std::optional<QSize> size;
    return size;
}

} // namespace

QSize ScreenSize::current()
{
    if (injected())
        return *injected();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // QSize() is -1 by -1, which counts as empty.
    return screen ? screen->size() : QSize();
}

void ScreenSize::inject(std::optional<QSize> size)
{
    injected() = size;
}

} // namespace pellam
