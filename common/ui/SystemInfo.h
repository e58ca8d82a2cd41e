#pragma once

#include <QString>

namespace pellam {

// The version text of a program or library file. Linux files carry no version
// resource; a shared library's version is read from its file name
// ("libQt6Widgets.so.6.4.2" gives "6.4.2"), and the empty text means unknown.
QString GetFileVersionText(const QString& path);

// The folder of the system's libraries and the system's data folder, each
// ending in exactly one '/'. They stand where the programs expected the
// system folder and the Windows folder.
QString GetSystemDir();
QString GetWindowsDir();

// The folder with its trailing slashes replaced by exactly one '/'.
QString WithOneTrailingSlash(const QString& folder);

} // namespace pellam
