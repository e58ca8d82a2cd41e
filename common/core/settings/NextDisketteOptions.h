#pragma once

#include <QString>

namespace pellam {

// How a program asks for the next diskette of a set, as both programs store
// it under an options key of their own (the splitter's "Floppy Options", the
// joiner's "Notification Options"). The value names are spelled in
// NextDisketteOptions.cpp only.

// The sound is played first ("Next Diskette Play Sound" 1); off when missing.
bool nextDiskettePlaySound(const QString& optionsKey);
void setNextDiskettePlaySound(const QString& optionsKey, bool on);

// The sound file ("Next Diskette Sound"); empty when missing.
QString nextDisketteSound(const QString& optionsKey);
void setNextDisketteSound(const QString& optionsKey, const QString& path);

// The prompt waits until the main window is active ("Next Diskette Notify By"
// 1, the flashing choice); 0 or missing shows the prompt at once.
bool nextDisketteFlash(const QString& optionsKey);
void setNextDisketteFlash(const QString& optionsKey, bool on);

} // namespace pellam
