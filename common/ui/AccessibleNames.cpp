/*
 * Gives controls accessible names taken from text the window already has: tool tips, captions
 * beside them or column headings. The pass over a whole window first puts the tool bar buttons
 * into the tab chain, then names the controls that still have no name. Captions and headings go
 * through one clean-up, so that marks meant for the eye are not read out.
 */
#include "ui/AccessibleNames.h"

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

// Asks Qt's accessibility interface, so a name derived from a button's text counts as well as one
// set by hand. Without an interface the control counts as unnamed.
QString accessibleNameOf(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QString plainCaption(QString caption)
{
    // A doubled "&" stands for a real one, so it is parked as \x01 while the single marks are
    // removed: "Cut && &Paste:" becomes "Cut & Paste".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    // Trimmed again for captions with a space before the colon, such as "Name :".
    return caption.trimmed();
}

// Makes the buttons of the window's tool bars reachable with Tab. The
// control that has the focus when the window opens stays the one it was:
// the first other control of the tab chain that can take it.
void makeToolBarsReachable(QWidget* window)
{
    QList<QWidget*> buttons;
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    for (const QToolBar* bar : bars) {
        const QList<QToolButton*> own = bar->findChildren<QToolButton*>();
        for (QToolButton* button : own) {
            // Qt gives its own inner parts names with this prefix, such as the button that opens a
            // tool bar's overflow.
            if (button->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A button that already takes focus in some way keeps its policy.
            if (button->focusPolicy() == Qt::NoFocus)
                button->setFocusPolicy(Qt::TabFocus);
            buttons.append(button);
        }
    }
    if (buttons.isEmpty() || window->focusWidget())
        return;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        // The tool bar buttons are passed over here, or one of them could now take the initial
        // focus. isVisibleTo() also works before the window is shown, when isVisible() would still
        // be false for each control.
        if (!buttons.contains(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            w->isEnabled() && w->isVisibleTo(window) && w->window() == window) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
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
    // Headings come in the model's order, even when the user has moved columns. Without a model
    // the name is empty.
    for (int i = 0; model && i < header->count(); ++i)
        headings << plainCaption(model->headerData(i, header->orientation()).toString());
    header->setAccessibleName(headings.join(QStringLiteral(", ")));
}

} // namespace pellam
