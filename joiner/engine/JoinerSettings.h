#pragma once

#include "joiner/engine/JoinerOptions.h"
#include "settings/WindowPlacement.h"

#include <QString>

namespace tovrin {

// Where the joiner keeps its settings in the per-user store.
namespace keys {
inline const QString Program = QStringLiteral("Software\\Pellam Software\\Tovrin");
inline const QString ProgramInfo = QStringLiteral("Software\\Pellam Software\\Tovrin\\Program Info");
inline const QString WindowSettings =
    QStringLiteral("Software\\Pellam Software\\Tovrin\\Window Settings");
inline const QString GeneralOptions =
    QStringLiteral("Software\\Pellam Software\\Tovrin\\General Options");
inline const QString NotificationOptions =
    QStringLiteral("Software\\Pellam Software\\Tovrin\\Notification Options");
} // namespace keys

// The main window's placement at the moment the first-run values are written.
using WindowPlacement = pellam::WindowPlacement;

// Creates the program key and writes every setting with its first-run value.
void WriteDefaultSettings(const WindowPlacement& placement);

// True on the first start: the program key does not exist yet. Asked without
// creating anything.
bool isFirstRun();

} // namespace tovrin
