/*
 * Builds the colour sets a test can run under and applies one of them, with style and font, to the
 * whole application. usePalette takes the colours from paletteNamed, which fills the dark ones
 * through darkPalette and asks the Fusion style for the light one. The names are compared as plain
 * strings, so the list in paletteNames and the comparisons in paletteNamed must be spelled alike;
 * a name that matches neither dark set gives the light palette.
 */
#include "support/ui/Palettes.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace pellam::test {

namespace {

// Sets the same roles in all three colour groups; the disabled group differs in its text colours
// and its highlight.
QPalette darkPalette(const QColor& window, const QColor& base, const QColor& button,
                     const QColor& text, const QColor& disabledText, const QColor& highlight)
{
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, off ? disabledText : text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::ToolTipBase, base);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, disabledText);
        p.setColor(group, QPalette::Text, off ? disabledText : text);
        p.setColor(group, QPalette::Button, button);
        p.setColor(group, QPalette::ButtonText, off ? disabledText : text);
        p.setColor(group, QPalette::BrightText, Qt::white);
        // The bevel shades are derived from the button colour: for a grey of 53, lighter(150)
        // gives about 79 and darker(200) about 26.
        p.setColor(group, QPalette::Light, button.lighter(150));
        p.setColor(group, QPalette::Midlight, button.lighter(125));
        p.setColor(group, QPalette::Mid, button.darker(130));
        p.setColor(group, QPalette::Dark, button.darker(200));
        p.setColor(group, QPalette::Shadow, Qt::black);
        p.setColor(group, QPalette::Highlight, off ? window.lighter(130) : highlight);
        p.setColor(group, QPalette::HighlightedText, off ? disabledText : Qt::white);
        p.setColor(group, QPalette::Link, QColor(110, 170, 255));
        p.setColor(group, QPalette::LinkVisited, QColor(190, 150, 255));
    }
    return p;
}

} // namespace

QStringList paletteNames()
{
    return {QStringLiteral("light Fusion"), QStringLiteral("dark Fusion"),
            QStringLiteral("dark GTK")};
}

QPalette paletteNamed(const QString& name)
{
    if (name == QLatin1String("dark Fusion"))
        return darkPalette(QColor(53, 53, 53), QColor(35, 35, 35), QColor(53, 53, 53), Qt::white,
                           QColor(127, 127, 127), QColor(42, 130, 218));
    if (name == QLatin1String("dark GTK"))
        return darkPalette(QColor(0x35, 0x35, 0x35), QColor(0x2d, 0x2d, 0x2d),
                           QColor(0x3a, 0x3a, 0x3a), QColor(0xee, 0xee, 0xec),
                           QColor(0x91, 0x91, 0x90), QColor(0x15, 0x53, 0x9e));
    // The caller owns a style made by the factory. The palette is held by value, so it outlives
    // the deleted style.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette light = fusion->standardPalette();
    delete fusion;
    return light;
}

void usePalette(const QString& name)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(paletteNamed(name));
    // GTK's desktops default to an 11 point font, larger than Qt's own.
    static const QFont qtDefault = QApplication::font();
    // The default is taken once, on the first call and before this function sets a font, so going
    // from the GTK-like palette to another one brings the original size back.
    QFont font = qtDefault;
    if (name == QLatin1String("dark GTK"))
        font.setPointSizeF(11);
    QApplication::setFont(font);
}

} // namespace pellam::test
