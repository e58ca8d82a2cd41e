#pragma once

#include <QString>

namespace pellam {

// The settings routines every part of both programs uses. Keys are paths
// below the user's root, written with backslashes and no leading backslash
// ("Software\Pellam Software\Kardel\General Options"). Each call is complete
// in itself; none reports an error other than through its result.

// True when the key exists, or, with `create`, could be created together with
// every missing key above it. Without `create` nothing is ever created.
bool RegKeyExists(const QString& keyPath, bool create);

// Reading creates a missing key. A missing or empty text value reads as the
// empty text (the default is not used then); a value of another kind reads
// as `defaultText`.
QString RegReadString(const QString& keyPath, const QString& valueName,
                      const QString& defaultText);

// Reading creates a missing key. A missing value, or one of another kind,
// reads as `defaultValue`.
qint32 RegReadInteger(const QString& keyPath, const QString& valueName, qint32 defaultValue);

// Store a text or a 32-bit integer value, replacing any earlier value of
// that name whatever its kind; the key is created when missing. A value that
// cannot be saved is told to the user once in a run by the store itself, so
// a caller that has nothing else to do about it may leave the result unread.
bool RegWriteString(const QString& keyPath, const QString& valueName, const QString& text);
bool RegWriteInteger(const QString& keyPath, const QString& valueName, qint32 value);

} // namespace pellam
