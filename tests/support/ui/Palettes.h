#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

namespace pellam::test {

// The palettes the look tests run under: Fusion's own light palette, the
// dark palette commonly given to Fusion, and one like GTK's dark Adwaita.
QStringList paletteNames();
QPalette paletteNamed(const QString& name);

// Makes Fusion the style and `name` the palette of the whole program; with
// the GTK-like palette the program's font is GTK's default size, 11 points.
void usePalette(const QString& name);

} // namespace pellam::test
