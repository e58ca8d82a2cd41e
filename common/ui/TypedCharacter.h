#pragma once

#include <QChar>

class QKeyEvent;
class QLineEdit;

namespace pellam {

// The character that a key press types into an edit box, as a key-press
// handler such as DigitKeyFilter sees it: the typed character; the control
// code of Ctrl with a letter (Ctrl+V is 22); 13 for Enter and 8 for
// Backspace. A null character for keys that type nothing (arrows, Delete,
// function keys), for Alt combinations, and for the keys that move between
// controls or close the dialog (Tab, Escape), which the dialog handles.
QChar typedCharacter(const QKeyEvent* key);

// Keeps anything but digits out of `box` on the ways in that are not key
// presses (the context menu's Paste, the middle button's paste, a drop),
// without a sound: the key presses themselves go through DigitKeyFilter.
void acceptDigitsOnly(QLineEdit* box);

} // namespace pellam
