#pragma once

#include <QSize>

#include <optional>

namespace kardel {

// The width and height of the screen in pixels, as the window placement is
// saved and compared with: the primary screen's size, or the size a test
// puts in its place.
QSize screenSize();

// Tests: pretend the screen has this size (an empty optional returns to the
// real screen).
void overrideScreenSize(std::optional<QSize> size);

} // namespace kardel
