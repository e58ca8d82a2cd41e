#pragma once

#include <QString>

namespace pellam {

// Linux has no short 8.3 aliases, so they are formed as Windows forms them: a
// name that already fits 8.3 keeps its form; otherwise upper case, characters
// not allowed in 8.3 names dropped, blanks and extra dots removed, the first
// six characters of the base, "~" and the lowest number that no other file of
// the same folder takes, then "." and three characters of the last extension.
// Example: "Annual Report.html" becomes "ANNUAL~1.HTM".

// The short name that `fileName` gets in `folder`, taking the other files of
// that folder into account.
QString shortNameIn(const QString& folder, const QString& fileName);

// The short form of a full file path: its folder unchanged, its file name
// shortened as above. The path as given when the file does not exist.
QString shortPathOf(const QString& path);

// Whether a name already fits 8.3 as it stands.
bool fitsEightDotThree(const QString& fileName);

} // namespace pellam
