#pragma once

class QWidget;

namespace pellam {

// Puts the middle of a window's frame at the middle of the free area of its
// screen (the screen less panels and docks), whatever window it belongs to.
// The dialogs that open centred on the screen, not over their main window,
// call it from their showEvent(), after Qt has placed them over the parent.
void centreOnScreen(QWidget* window);

} // namespace pellam
