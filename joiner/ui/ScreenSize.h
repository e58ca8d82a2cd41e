#pragma once

#include <QSize>

#include <optional>

namespace tovrin {

// The size of the screen in pixels, as the window placement compares it with
// the size saved at the last close. Tests give a size of their own.
class ScreenSize
{
public:
    // The primary screen's full size (not only its free area); the injected
    // size while one is set.
    static QSize current();

    // Tests: replace the screen size; an empty optional returns to the real one.
    static void inject(std::optional<QSize> size);
};

} // namespace tovrin
