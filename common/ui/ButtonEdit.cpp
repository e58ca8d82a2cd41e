/*
 * Places a square button inside the right end of a line edit and lays it out again on each resize,
 * so that typed text stays clear of it.
 */
#include "ui/ButtonEdit.h"

#include <QStyle>
#include <QToolButton>

namespace pellam {

ButtonEdit::ButtonEdit(QWidget* parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    m_button->setObjectName(QStringLiteral("Button"));
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(tr("Browse"));
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this));
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_button, &QToolButton::clicked, this, &ButtonEdit::buttonClicked);
}

void ButtonEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // A height of 24 with a frame of 2 gives a side of 20; the floor of 0 keeps a very low edit
    // from producing a negative size.
    const int side = std::max(0, height() - 2 * frame);
    m_button->setGeometry(width() - frame - side, frame, side, side);
    setTextMargins(0, 0, side, 0);
}

} // namespace pellam
