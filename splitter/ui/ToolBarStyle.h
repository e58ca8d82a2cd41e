#pragma once

#include <QString>

namespace kardel {

// Whether the tool bar may be drawn flat: the widget library is version
// 4.70 or later. The version text is the library file's ("6.4.2"); the empty
// text (version unknown) means an old library.
bool isFlatToolBarVersion(const QString& versionText);

// The file of the widget library this program runs with, as it stands in
// the system's library folder (GetSystemDir plus the file's name); empty when
// it cannot be found out.
QString widgetLibraryFile();

} // namespace kardel
