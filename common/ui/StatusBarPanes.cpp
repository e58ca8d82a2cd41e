/*
 * Builds a status bar of fixed height from a stretching text label and a progress bar of fixed
 * width, both its children.
 */
#include "ui/StatusBarPanes.h"

#include "ui/LedProgressBar.h"

#include <QLabel>

namespace pellam {

StatusBarPanes::StatusBarPanes(QWidget* parent)
    : QStatusBar(parent), m_text(new QLabel(this)), m_progress(new LedProgressBar(this))
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    setFixedHeight(19);
    m_text->setObjectName(QStringLiteral("StatText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFrameShape(QFrame::Panel);
    m_text->setFrameShadow(QFrame::Sunken);
    // With the Ignored policy a long text does not force the window wider.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progress->setObjectName(QStringLiteral("StatProgress"));
    m_progress->setFixedWidth(184);
    addWidget(m_text, 1);
    addPermanentWidget(m_progress);
}

void StatusBarPanes::setText(const QString& text)
{
    m_text->setText(text);
    // Paints now instead of at the next event loop pass, so the text shows even during long work.
    m_text->repaint();
}

QString StatusBarPanes::text() const
{
    return m_text->text();
}

} // namespace pellam
