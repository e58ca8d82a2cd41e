/*
 * Keeps a control's help number in a dynamic property on the widget itself, so that a lookup can
 * simply climb the parent chain.
 */
#include "ui/ContextHelp.h"

#include <QVariant>
#include <QWidget>

namespace pellam {

namespace {
const char* const HelpNumberProperty = "helpContext";
} // namespace

ContextHelp::ContextHelp(QMap<int, QString> topics) : m_topics(std::move(topics)) {}

void ContextHelp::assign(QWidget* control, int number) const
{
    control->setProperty(HelpNumberProperty, number);
    // The text is copied now; topics set later reach the control only when it is assigned again.
    control->setWhatsThis(m_topics.value(number));
}

int ContextHelp::numberOf(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const int number = w->property(HelpNumberProperty).toInt();
        // A missing property also reads as 0, so a control assigned 0 inherits like one without a
        // number.
        if (number != 0)
            return number;
        if (w->isWindow())
            break;
    }
    return 0;
}

} // namespace pellam
