#include "setformat/TextConv.h"

#include <limits>

namespace pellam {

namespace {

std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The hex digits after a '$' at `i`: at most `hexDigits` significant ones,
// the pattern of 8 read as a signed 32-bit number.
bool parseHex(const QString& text, int i, int hexDigits, qint64* value)
{
    const int n = text.size();
    if (i == n)
        return false;
    quint64 bits = 0;
    int significant = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0)
            return false;
        if (significant == 0 && d == 0)
            continue;
        if (++significant > hexDigits)
            return false;
        bits = (bits << 4) | quint64(d);
    }
    if (hexDigits == 8)
        *value = qint64(qint32(quint32(bits)));
    else
        *value = qint64(bits);
    return true;
}

// A decimal with an optional sign from `i` on, within `lo`..`hi`.
bool parseDecimal(const QString& text, int i, qint64 lo, qint64 hi, qint64* value)
{
    const int n = text.size();
    bool negative = false;
    if (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return false;
    // Accumulate as a negative number so that the lowest value fits.
    qint64 acc = 0;
    for (; i < n; ++i) {
        const ushort u = text.at(i).unicode();
        if (u < '0' || u > '9')
            return false;
        const int d = u - '0';
        if (acc < (std::numeric_limits<qint64>::min() + d) / 10)
            return false;
        acc = acc * 10 - d;
    }
    if (!negative) {
        if (acc < -hi)
            return false;
        acc = -acc;
    } else if (acc < lo) {
        return false;
    }
    *value = acc;
    return true;
}

// Parses the grammar shared by TextToInt and TextToInt64: leading blanks,
// then '$' and hex digits or a decimal. `hexDigits` is the most significant
// hex digits the result may carry; `lo`/`hi` bound decimals.
bool parse(const QString& text, int hexDigits, qint64 lo, qint64 hi, qint64* value)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i == n)
        return false;
    if (text.at(i) == QLatin1Char('$'))
        return parseHex(text, i + 1, hexDigits, value);
    return parseDecimal(text, i, lo, hi, value);
}

} // namespace

QString IntToText(qint32 value)
{
    return QString::number(value);
}

qint32 TextToInt(const QString& text)
{
    qint64 v = 0;
    if (!parse(text, 8, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &v))
        return 0;
    return qint32(v);
}

qint64 TextToInt64(const QString& text)
{
    qint64 v = 0;
    if (!parse(text, 16, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &v))
        return 0;
    return v;
}

QChar DigitKeyFilter(QChar& key)
{
    const ushort u = key.unicode();
    if ((u >= '0' && u <= '9') || u == 8)
        return key;
    warningBeep();
    key = QChar(0);
    return key;
}

void setWarningBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

void warningBeep()
{
    if (beepHook())
        beepHook()();
}

} // namespace pellam
