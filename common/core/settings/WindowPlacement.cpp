#include "WindowPlacement.h"

#include "Registry.h"

namespace pellam {

void writeFirstRunPlacement(const QString& windowKey, const WindowPlacement& p)
{
    RegWriteInteger(windowKey, QStringLiteral("Top"), p.top);
    RegWriteInteger(windowKey, QStringLiteral("Left"), p.left);
    RegWriteInteger(windowKey, QStringLiteral("Height"), p.height);
    RegWriteInteger(windowKey, QStringLiteral("Width"), p.width);
    RegWriteInteger(windowKey, QStringLiteral("Source Header Split"), p.headerSplit);
    RegWriteInteger(windowKey, QStringLiteral("Maximized"), 0);
    RegWriteInteger(windowKey, QStringLiteral("Desktop Height"), 0);
    RegWriteInteger(windowKey, QStringLiteral("Desktop Width"), 0);
}

} // namespace pellam
