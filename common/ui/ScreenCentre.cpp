/*
 * Centres a window by its outer frame, title bar included, and does nothing when it has no screen.
 */
#include "ui/ScreenCentre.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace pellam {

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace pellam
