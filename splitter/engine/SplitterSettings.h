#pragma once

#include "splitter/engine/SplitterOptions.h"
#include "settings/WindowPlacement.h"

#include <QString>
#include <QStringList>

namespace kardel {

// Where the splitter keeps its settings in the per-user store.
namespace keys {
inline const QString Program = QStringLiteral("Software\\Pellam Software\\Kardel");
inline const QString ProgramInfo = QStringLiteral("Software\\Pellam Software\\Kardel\\Program Info");
inline const QString WindowSettings =
    QStringLiteral("Software\\Pellam Software\\Kardel\\Window Settings");
inline const QString GeneralOptions =
    QStringLiteral("Software\\Pellam Software\\Kardel\\General Options");
inline const QString SourceFileOptions =
    QStringLiteral("Software\\Pellam Software\\Kardel\\Source File Options");
inline const QString FloppyOptions =
    QStringLiteral("Software\\Pellam Software\\Kardel\\Floppy Options");
inline const QString HardDriveOptions =
    QStringLiteral("Software\\Pellam Software\\Kardel\\Hard Drive Options");
} // namespace keys

// The main window's placement at the moment the first-run values are written.
using WindowPlacement = pellam::WindowPlacement;

// Creates the program key and writes every setting with its first-run value.
void WriteDefaultSettings(const WindowPlacement& placement);

// True on the first start: the program key does not exist yet. Asked without
// creating anything.
bool isFirstRun();

// The segment sizes offered, in kilobytes, and the custom entry.
inline const QStringList& segmentSizeItems()
{
    static const QStringList items = {QStringLiteral("1420"), QStringLiteral("1180"),
                                      QStringLiteral("710"), QStringLiteral("350"),
                                      QStringLiteral("Custom")};
    return items;
}

// The largest custom segment size in kilobytes, without and with
// largeSegmentsAllowed().
inline constexpr qint32 kCustomSizeKb = 1024;
inline constexpr qint32 kLargeCustomSizeKb = 4194303; // 4 GiB - 1 bytes, in whole kilobytes
// The largest custom size in kilobytes and the digits the box takes, as the
// stored setting says now.
qint32 customSizeLimitKb();
int customSizeDigits();

// The segment size text a new window starts with: the stored default segment
// size when it names an item ("Custom" giving the stored custom size), the
// first item otherwise.
QString startSegmentSizeText();

} // namespace kardel
