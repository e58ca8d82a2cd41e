#include "RaisedLabel.h"

#include <QPainter>

namespace pellam {

namespace {
const QColor Navy(0, 0, 128);
const QColor Highlight(255, 255, 255);
} // namespace

RaisedLabel::RaisedLabel(QWidget* parent) : RaisedLabel(QString(), parent) {}

RaisedLabel::RaisedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont heading(QStringLiteral("Arial"));
    heading.setPixelSize(16);
    heading.setBold(true);
    setFont(heading);
    setTextFormat(Qt::PlainText);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Navy);
    setPalette(pal);
}

QString RaisedLabel::displayTextOf(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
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
    const int flags = int(alignment()) | Qt::TextSingleLine;
    const QString shown = displayText();
    painter.setPen(isEnabled() ? Highlight : palette().color(QPalette::Light));
    painter.drawText(area.translated(1, 1), flags, shown);
    painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area, flags, shown);
}

} // namespace pellam
