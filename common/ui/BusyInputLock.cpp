/*
 * Holds back user input for the whole application while a caller-supplied check says that work is
 * running. An event filter on the application object swallows keyboard, mouse, touch, tablet and
 * drag events, and lets other kinds such as painting and timers through. Modal windows shown
 * during the work are noted as they appear, and input to them or their children still passes, so
 * that a question asked by the work can be answered.
 */
#include "ui/BusyInputLock.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace pellam {

namespace {

QWidget* widgetOf(QObject* target)
{
    if (!target)
        return nullptr;
    if (target->isWidgetType())
        return static_cast<QWidget*>(target);
    // Qt delivers input to the native window before the widget inside it, and the filter sees
    // both. Without this mapping a dialog's input would be swallowed at the first of the two.
    if (target->isWindowType()) {
        const QWindow* window = static_cast<QWindow*>(target);
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (top->windowHandle() == window)
                return top;
        }
    }
    return nullptr;
}

bool isModalWindow(const QWidget* w)
{
    return w->isWindow() && (w->isModal() || w->windowModality() != Qt::NonModal);
}

} // namespace

BusyInputLock::BusyInputLock(std::function<bool()> isBusy, QObject* parent)
    : QObject(parent), m_isBusy(std::move(isBusy))
{
    if (qApp)
        qApp->installEventFilter(this);
}

// The flag is read anew at each check, so it must outlive this object. A null pointer means never
// busy.
BusyInputLock::BusyInputLock(const bool* busy, QObject* parent)
    : BusyInputLock([busy] { return busy && *busy; }, parent)
{
}

BusyInputLock::~BusyInputLock()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool BusyInputLock::isLockedInput(int eventType)
{
    switch (eventType) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool BusyInputLock::mayAnswer(QObject* target) const
{
    // The walk goes on past window borders, so a combo box's popup list counts as part of the
    // dialog that owns it.
    for (QWidget* w = widgetOf(target); w; w = w->parentWidget()) {
        for (const QPointer<QWidget>& open : m_answerable) {
            if (open == w)
                return true;
        }
    }
    return false;
}

bool BusyInputLock::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();

    // Note the modal windows opened while busy, and forget them when they go.
    if (type == QEvent::Show || type == QEvent::Hide) {
        if (watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // A window destroyed without a Hide seen here leaves a null QPointer, which is dropped
            // now.
            m_answerable.removeAll(nullptr);
            if (type == QEvent::Hide)
                m_answerable.removeAll(w);
            else if (isModalWindow(w) && m_isBusy() && !m_answerable.contains(w))
                m_answerable.append(w);
        }
        return false;
    }

    const bool drop = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    if (!drop && !isLockedInput(type))
        return false;
    // Asked only after the cheap test of the type, since the filter runs for every event of the
    // application's thread.
    if (!m_isBusy())
        return false;
    if (mayAnswer(watched))
        return false;
    // Swallowing alone does not refuse a drag; ignoring the event marks it as not accepted.
    if (drop)
        event->ignore();
    return true;
}

} // namespace pellam
