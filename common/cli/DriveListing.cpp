#include "cli/DriveListing.h"

#include <QStringList>

#include <array>
#include <cstdio>

namespace pellam::cli {

namespace {

// One line of the listing, column by column.
using Row = std::array<QString, 5>;

// A text on one line: control characters (a line break in a mount point, say)
// show as "?".
QString oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return out;
}

// The folder column: a drive's root; for a slot its folder with "/*" and the
// media in it now.
QString folderText(const Drive& drive)
{
    if (drive.slot.isEmpty()) {
        if (drive.needsMount && !Drives::hasMedium(drive))
            return drive.root + QStringLiteral(" (empty)");
        return drive.root;
    }
    const QString slot =
        (drive.slot == QLatin1String("/") ? QString() : drive.slot) + QStringLiteral("/*");
    QStringList media;
    for (const Drive& medium : Drives::mediaIn(drive))
        media.append(medium.root);
    if (media.isEmpty())
        return slot + QStringLiteral(" (empty)");
    return slot + QStringLiteral(" (") + media.join(QStringLiteral(", ")) + QLatin1Char(')');
}

Row rowOf(const Drive& drive)
{
    const bool hasMedium = Drives::hasMedium(drive);
    const qint64 free = hasMedium ? Drives::freeBytes(drive) : -1;
    const QString label = hasMedium && !drive.label.isEmpty() ? drive.label : QStringLiteral("-");
    return Row{drive.letterText(), drive.typeWord(), oneLine(folderText(drive)), oneLine(label),
               free < 0 ? QStringLiteral("-") : binarySizeText(free)};
}

} // namespace

QString binarySizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char* const units[] = {" KiB", " MiB", " GiB", " TiB", " PiB", " EiB"};
    // Tenths of the unit, rounded down; the unit grows while 1024 or more of it.
    int unit = 0;
    qint64 whole = bytes / 1024;
    qint64 scale = 1024;
    while (whole >= 1024 && unit < 5) {
        scale *= 1024;
        whole = bytes / scale;
        ++unit;
    }
    if (whole >= 100)
        return QString::number(whole) + QLatin1String(units[unit]);
    const qint64 tenths = qint64(static_cast<__int128>(bytes % scale) * 10 / scale);
    return QString::number(whole) + QLatin1Char('.') + QString::number(tenths) +
           QLatin1String(units[unit]);
}

QString driveListing(const QList<Drive>& drives)
{
    QList<Row> rows{Row{QStringLiteral("Drive"), QStringLiteral("Type"), QStringLiteral("Folder"),
                        QStringLiteral("Label"), QStringLiteral("Free")}};
    for (const Drive& drive : drives)
        rows.append(rowOf(drive));
    std::array<qsizetype, 5> widths{};
    for (const Row& row : std::as_const(rows)) {
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = qMax(widths[i], row[i].size());
    }
    // Two blanks between columns; the free space is aligned to the right,
    // so that no line ends in blanks.
    QString text;
    for (const Row& row : std::as_const(rows)) {
        for (size_t i = 0; i + 1 < row.size(); ++i)
            text += row[i].leftJustified(widths[i]) + QStringLiteral("  ");
        text += row.back().rightJustified(widths.back()) + QLatin1Char('\n');
    }
    return text;
}

int printDriveListing()
{
    const QByteArray text = driveListing(Drives::all()).toLocal8Bit();
    const bool written =
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size()) &&
        std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

} // namespace pellam::cli
