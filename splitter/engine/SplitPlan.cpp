/*
 * Converts between the size and count texts of the splitter and plain numbers.
 */
#include "splitter/engine/SplitPlan.h"

#include "setformat/TextConv.h"

#include <QLocale>

namespace kardel::plan {

namespace {

// Two decimals with the user's decimal separator and no group separators.
QString formatted(double value, const char* unit)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2) + QLatin1String(unit);
}

} // namespace

qint64 segmentBytesOfText(const QString& kilobytes)
{
    // Widened before multiplying: 3000000 kilobytes are 3072000000 bytes, more than a 32-bit int
    // holds.
    return qint64(pellam::TextToInt(kilobytes)) * 1024;
}

qint64 countOfText(const QString& count)
{
    return pellam::TextToInt(count);
}

QString fileSizeText(qint64 size)
{
    double v = double(size) / 1024.0;
    // Strictly greater, so exactly 1048576 bytes still read as 1024.00 KB.
    if (v > 1024.0)
        return formatted(v / 1024.0, " MB");
    return formatted(v, " KB");
}

QString freeSpaceText(qint64 freeBytes)
{
    if (freeBytes < 0)
        return QStringLiteral("Not accessible");
    // One byte less goes on to the division and shows as 2048.00 MB.
    if (freeBytes >= 2147483648LL)
        return QStringLiteral("> 2 GB");
    double v = double(freeBytes) / 1024.0;
    if (v > 1024.0)
        return formatted(v / 1024.0, " MB");
    return formatted(v, " kb");
}

} // namespace kardel::plan
