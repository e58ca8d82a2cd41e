#pragma once

#include <QSize>

#include <optional>

namespace pellam {

// The size of the screen in pixels, as both main windows save it with their
// placement and compare it with the size saved at the last close. Tests give a
// size of their own.
class ScreenSize
{
public:
    // The primary screen's full size (not only its free area); the injected
    // size while one is set; an empty size when there is no screen.
    static QSize current();

    // Tests: replace the screen size; an empty optional returns to the real one.
    static void inject(std::optional<QSize> size);
};

} // namespace pellam
