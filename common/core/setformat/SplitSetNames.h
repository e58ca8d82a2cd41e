#pragma once

#include <QString>

namespace pellam {

// Segment extension for number k: ".000" to ".999", then all digits (".1000").
QString SegmentSuffix(qint64 k);

// The file-name part of a path (after the last '/').
QString fileNameOf(const QString& path);

// The extension of a file name, from its last '.' (included) to the end,
// looked for in the last path component only; empty when there is none.
QString extensionOf(const QString& path);

// The path with the extension of its last component replaced by `newExt`
// (which starts with '.'); a name without '.' gets `newExt` appended.
QString replaceExtension(const QString& path, const QString& newExt);

// The path with the extension of its last component removed.
QString withoutExtension(const QString& path);

// `folder` and `name` with exactly one separator between them.
QString joinPath(const QString& folder, const QString& name);

// Splitter side: the path of segment k and of the info file of a set whose
// source file name is `sourceName` (long, or its short form in 8.3 mode),
// written into `destination` (a folder, or a drive's root).
QString segmentPath(const QString& destination, const QString& sourceName, qint64 k);
QString infoFilePath(const QString& destination, const QString& sourceName);

// Joiner side: the name of the joined file for the info file `infoPath`
// holding the extension value `ext`: the info file's own name without its
// last extension, followed by `ext`.
QString joinedFileName(const QString& infoPath, const QString& ext);

// Whether `name` (a joined file name formed from an info file) is a plain file
// name that stays inside the destination folder: no separator, no NUL, not
// empty, not "." or "..".
bool isPlainFileName(const QString& name);

// Joiner side: the path of segment k of the set described by `infoPath`. The
// name is the info file's name without its last extension plus
// SegmentSuffix(k); when no file of exactly that name exists, a file in the
// same folder whose name differs only in letter case is taken, so that
// REPORT.001, Report.001 and report.001 are all found. When none exists, the
// exactly formed path is returned.
QString segmentPathOfSet(const QString& infoPath, qint64 k);

// The recovery files of the set described by `infoPath`, in its folder: the
// index "<name>.par2" and the volume holding the recovery slice with
// `exponent`, "<name>.vol<exponent>+1.par2", the exponent zero-padded to
// the digits of the set's highest, `lastExponent`.
QString recoveryIndexPath(const QString& infoPath);
QString recoveryVolumePath(const QString& infoPath, int exponent, int lastExponent);

} // namespace pellam
