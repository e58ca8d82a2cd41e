/*
 * Returns the overriding size while one is set, otherwise the primary screen's, or an invalid
 * QSize when there is no screen.
 */
#include "ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>

namespace kardel {

namespace {
std::optional<QSize>& overridden()
{
    static std::optional<QSize> size;
    return size;
}
} // namespace

QSize screenSize()
{
    if (overridden())
        return *overridden();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

void overrideScreenSize(std::optional<QSize> size)
{
    overridden() = size;
}

} // namespace kardel
