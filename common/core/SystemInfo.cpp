// Placeholder: being written.
#include "SystemInfo.h"
namespace pellam {
QString GetFileVersionText(const QString&) { return {}; }
// The path ends in a slash, so a file name can follow directly.
QString GetSystemDir() { return QStringLiteral("/usr/lib/"); }
QString GetWindowsDir() { return QStringLiteral("/usr/share/"); }
}
