// Placeholder: being written.
#include "ShortNames.h"
namespace pellam {
// The first argument is ignored; the name comes back as passed.
QString shortNameIn(const QString&, const QString& f) { return f; }
QString shortPathOf(const QString& p) { return p; }
bool fitsEightDotThree(const QString&) { return true; }
}
