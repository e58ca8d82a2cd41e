/*
 * Reads sizes and piece counts from command-line text, giving either a number or a one-line
 * reason. A size is split by a pattern into sign, digits and unit; the unit becomes a factor, and
 * the product is formed only after the range, sign and zero checks have passed.
 */
#include "splitter/engine/SizeArgument.h"

#include <QRegularExpression>

#include <limits>

namespace kardel {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The factor of a unit, or 0 when the unit is not known.
qint64 unitFactor(const QString& unit)
{
    if (unit.isEmpty())
        return 1024; // plain numbers count kilobytes
    // A capital B alone counts bytes. A small b is GNU split's 512-byte
    // block, which is not read here rather than read otherwise.
    if (unit == QLatin1String("B"))
        return 1;
    const QString u = unit.toUpper();
    static const QString letters = QStringLiteral("KMGT");
    // A letter outside the list gives index -1 and so power 0; K gives 1 and T gives 4.
    const int power = int(letters.indexOf(u.at(0))) + 1;
    if (power == 0)
        return 0;
    const QString rest = u.mid(1);
    qint64 base = 0;
    if (rest.isEmpty() || rest == QLatin1String("IB"))
        base = 1024;
    else if (rest == QLatin1String("B"))
        base = 1000;
    else
        return 0;
    // "MB" gives 1000 * 1000 = 1000000. The largest factor, 1024 to the fourth power, is 2^40 and
    // fits easily.
    qint64 factor = 1;
    for (int i = 0; i < power; ++i)
        factor *= base;
    return factor;
}

} // namespace

ArgumentNumber parseSizeArgument(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([+-]?)([0-9]+)([A-Za-z]*)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return ArgumentNumber::refused(
            QStringLiteral("invalid size '%1': a number, optionally followed by B (bytes), K, M, "
                           "G, T (powers of 1024) or KB, MB, GB, TB (powers of 1000)")
                .arg(text));
    const qint64 factor = unitFactor(m.captured(3));
    if (factor == 0)
        return ArgumentNumber::refused(
            QStringLiteral("invalid size '%1': unknown unit '%2'").arg(text, m.captured(3)));
    bool ok = false;
    const qint64 number = m.captured(2).toLongLong(&ok);
    // Dividing the limit instead of multiplying the number keeps the test itself from overflowing:
    // with K, 9007199254740991 is the largest number taken.
    if (!ok || number > kMax / factor)
        return ArgumentNumber::refused(QStringLiteral("size '%1' is too large").arg(text));
    // Tested before zero, so "-0" is refused as negative.
    if (m.captured(1) == QLatin1String("-"))
        return ArgumentNumber::refused(QStringLiteral("size '%1' is negative").arg(text));
    if (number == 0)
        return ArgumentNumber::refused(QStringLiteral("size '%1' is zero").arg(text));
    return {number * factor, QString()};
}

ArgumentNumber parseCountArgument(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
    bool ok = false;
    // The pattern comes first because toLongLong would skip leading blanks. Without a match `ok`
    // stays false, as it does on overflow.
    const qint64 n = digits.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
    if (!ok || n < 1)
        return ArgumentNumber::refused(
            QStringLiteral("invalid piece count '%1': a whole number from 1 up").arg(text));
    return {n, QString()};
}

} // namespace kardel
