#pragma once

#include <QList>

class QWidget;

namespace pellam::test {

// The controls a keyboard user reaches in a shown, active window by pressing
// Tab, starting from the one that has the focus when the window opens (the
// first of the list) and ending before the walk comes back to it.
QList<QWidget*> tabWalk(QWidget* window);

} // namespace pellam::test
