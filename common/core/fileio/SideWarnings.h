#pragma once

#include <QString>

#include <functional>

namespace pellam {

// Failures met beside the work (a settings file that cannot be read or
// saved, a drive map that is not used) stop nothing, but the user hears of
// them. The units that meet them hand the text here; where it goes is the
// program's choice. Unless a program says otherwise it goes to Qt's warning
// channel, which both programs show on standard error.
void warnBeside(const QString& text);

// Sends later warnings to `sink` instead; an empty sink restores the default.
void setSideWarningSink(std::function<void(const QString&)> sink);

} // namespace pellam
