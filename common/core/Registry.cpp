// Placeholder: being written.
#include "Registry.h"
namespace pellam {
bool RegKeyExists(const QString&, bool) { return false; }
QString RegReadString(const QString&, const QString&, const QString&) { return {}; }
// Returns the caller's default d unchanged, whatever key and name are given, so the result is
// always a value the caller chose.
qint32 RegReadInteger(const QString&, const QString&, qint32 d) { return d; }
bool RegWriteString(const QString&, const QString&, const QString&) { return false; }
bool RegWriteInteger(const QString&, const QString&, qint32) { return false; }
}
