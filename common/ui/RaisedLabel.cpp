/*
 * Paints one line of text twice, a copy shifted by one pixel and then the heading over it, in
 * colours chosen by how light the window background is. The heading colour is kept in the label's
 * own palette, which applyColours() sets at construction and checks again after each palette
 * change. The size hints and the painting both take their text from displayText(), so the space
 * asked for fits the string that is drawn.
 */
#include "ui/RaisedLabel.h"

#include <QEvent>
#include <QPainter>

namespace pellam {

namespace {
const QColor Navy(0, 0, 128);
const QColor PaleBlue(154, 184, 255);

bool isDark(const QColor& background)
{
    return background.lightness() < 128;
}
} // namespace

RaisedLabel::RaisedLabel(QWidget* parent) : RaisedLabel(QString(), parent) {}

RaisedLabel::RaisedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(16);
    heading.setBold(true);
    setFont(heading);
    setTextFormat(Qt::PlainText);
    applyColours();
}

QColor RaisedLabel::headingColourOn(const QColor& background)
{
    return isDark(background) ? PaleBlue : Navy;
}

QColor RaisedLabel::raiseColourOn(const QColor& background)
{
    return isDark(background) ? QColor(Qt::black) : QColor(Qt::white);
}

void RaisedLabel::applyColours()
{
    // Navy on a light window, as designed; a pale blue on a dark one, where
    // navy could hardly be read.
    const QColor wanted = headingColourOn(palette().color(QPalette::Window));
    // setPalette() below sends another PaletteChange, which leads back here through changeEvent().
    // This test ends that loop, since the colour is right the second time.
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, wanted);
    setPalette(pal);
}

void RaisedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

QString RaisedLabel::displayTextOf(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        // "Cut && &Paste" becomes "Cut & Paste": the pair gives one ampersand and skips its second
        // half, and the single one is dropped. In "&&&" the third has no partner left, so one
        // ampersand remains.
        if (caption.at(i) == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
                shown.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        shown.append(caption.at(i));
    }
    return shown;
}

QString RaisedLabel::displayText() const
{
    return displayTextOf(text());
}

QSize RaisedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    // The extra pixel each way makes room for the shifted copy; paintEvent() takes it off the area
    // again.
    return QSize(fm.horizontalAdvance(displayText()) + 1 + m.left() + m.right(),
                 fm.height() + 1 + m.top() + m.bottom());
}

QSize RaisedLabel::minimumSizeHint() const
{
    return sizeHint();
}

void RaisedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect().adjusted(0, 0, -1, -1);
    // No mnemonic flag is set, so an ampersand that displayText() kept is drawn as a plain
    // character.
    const int flags = int(alignment()) | Qt::TextSingleLine;
    const QString shown = displayText();
    // The copy goes first so that the heading covers it where they overlap.
    painter.setPen(isEnabled() ? raiseColourOn(palette().color(QPalette::Window))
                               : palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), flags, shown);
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area, flags, shown);
}

} // namespace pellam
