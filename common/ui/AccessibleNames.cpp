#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace pellam {

namespace {

bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

QString accessibleNameOf(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QString plainCaption(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

// Makes the buttons of the window's tool bars reachable with Tab, after
// every other control, so that the control that gets the focus first stays
// the same.
void makeToolBarsReachable(QWidget* window)
{
    QList<QToolButton*> buttons;
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    for (const QToolBar* bar : bars) {
        const QList<QToolButton*> own = bar->findChildren<QToolButton*>();
        for (QToolButton* button : own) {
            if (button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            if (button->focusPolicy() == Qt::NoFocus)
                button->setFocusPolicy(Qt::TabFocus);
            buttons.append(button);
        }
    }
    if (buttons.isEmpty())
        return;
    QWidget* last = window->previousInFocusChain();
    while (last != window && buttons.contains(last))
        last = last->previousInFocusChain();
    for (QToolButton* button : std::as_const(buttons)) {
        if (last != window)
            QWidget::setTabOrder(last, button);
        last = button;
    }
}

} // namespace

void nameUnnamedControls(QWidget* window)
{
    makeToolBarsReachable(window);
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!isControl(w) || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!accessibleNameOf(w).isEmpty() || w->toolTip().isEmpty())
            continue;
        w->setAccessibleName(w->toolTip());
    }
}

void nameAfterCaption(QWidget* control, const QString& caption)
{
    control->setAccessibleName(plainCaption(caption));
}

void nameAfterHeadings(QHeaderView* header)
{
    QStringList headings;
    const QAbstractItemModel* model = header->model();
    for (int i = 0; model && i < header->count(); ++i)
        headings << plainCaption(model->headerData(i, header->orientation()).toString());
    header->setAccessibleName(headings.join(QStringLiteral(", ")));
}

} // namespace pellam
