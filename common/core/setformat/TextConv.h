#pragma once

#include <QChar>
#include <QString>

#include <functional>

namespace pellam {

// Decimal text of a signed 32-bit integer: "-" for negatives, no leading zeros,
// no blanks, signs or group separators.
QString IntToText(qint32 value);

// Reads a signed 32-bit integer. Leading spaces are skipped; then an optional
// sign and decimal digits, or "$" and hexadecimal digits, and nothing after.
// Anything else, and any overflow, gives 0. "$80000000".."$FFFFFFFF" give the
// negative numbers of the same bit pattern.
qint32 TextToInt(const QString& text);

// The same grammar in 64 bits, for the size of a split set: files of 2 GB
// and more must join. Returns 0 for anything that is not such a number.
qint64 TextToInt64(const QString& text);

// Key filter of number-only edit boxes: digits and backspace pass; anything
// else sounds the warning beep and becomes NUL. Returns the filtered key.
QChar DigitKeyFilter(QChar& key);

// The warning beep that DigitKeyFilter sounds. The widget layer installs the
// platform beep; tests install a counter. Without a hook nothing sounds.
void setWarningBeepHook(std::function<void()> hook);
void warningBeep();

} // namespace pellam
