/*
 * Paints a sunken frame holding a row of parts lit from the left. setLitParts() clamps the value
 * and repaints only on a change; paintEvent() derives the whole layout from the current size.
 */
#include "ui/LedProgressBar.h"

#include <QPainter>
#include <QStyleOptionFrame>

#include <algorithm>

namespace pellam {

LedProgressBar::LedProgressBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void LedProgressBar::setLitParts(int parts)
{
    parts = std::clamp(parts, 0, PartCount);
    if (parts == m_litParts)
        return;
    m_litParts = parts;
    repaint();
}

QSize LedProgressBar::sizeHint() const
{
    return QSize(184, 17);
}

QSize LedProgressBar::minimumSizeHint() const
{
    // Three pixels a part plus the two-pixel inset at both sides: 64 wide.
    return QSize(PartCount * 3 + 4, 8);
}

void LedProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect frame = rect();
    // A sunken frame, then the parts inside it with a one-pixel gap each.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(frame.topLeft(), frame.topRight());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.topRight(), frame.bottomRight());

    const QRect inner = frame.adjusted(2, 2, -2, -2);
    painter.fillRect(inner, palette().color(QPalette::Base));
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const QColor lit = palette().color(QPalette::Highlight);
    const QColor unlit = palette().color(QPalette::Midlight);
    // The extra pixel stands for the gap the last part does not need. At width 184 the inner width
    // is 180 and the step 9.05: part 0 covers offsets 0 to 7, part 1 starts at 9, and the last
    // ends at 179.
    const double step = double(inner.width() + 1) / PartCount;
    for (int i = 0; i < PartCount; ++i) {
        const int left = inner.left() + int(i * step);
        const int right = inner.left() + int((i + 1) * step) - 2;
        // In a very narrow bar `right` can fall left of `left`; the part then stays one pixel
        // wide.
        const QRect part(QPoint(left, inner.top()), QPoint(std::max(left, right), inner.bottom()));
        painter.fillRect(part, i < m_litParts ? lit : unlit);
    }
}

} // namespace pellam
