#include "ui/AttentionSignals.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace pellam {

AttentionSignals::AttentionSignals(QWidget* mainWindow, bool firstTickOnlyStops)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_timer(new QTimer(mainWindow)),
      m_firstTick(firstTickOnlyStops)
{
    m_timer->setObjectName(QStringLiteral("TimerMain"));
    m_timer->setInterval(500);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &AttentionSignals::TimerMainTimer);
}

void AttentionSignals::setActiveCheck(std::function<bool()> isActive)
{
    m_isActive = std::move(isActive);
}

void AttentionSignals::setFlasher(std::function<void(bool on)> flash)
{
    m_flash = std::move(flash);
}

bool AttentionSignals::isActive() const
{
    if (m_isActive)
        return m_isActive();
    return m_mainWindow && m_mainWindow->isActiveWindow();
}

void AttentionSignals::WaitUntilActive()
{
    if (isActive())
        return;
    m_timer->start();
    // Every tick is an event, so waiting for the next event never waits past
    // the tick that stops the timer.
    while (m_timer->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void AttentionSignals::TimerMainTimer()
{
    if (m_firstTick) {
        m_timer->stop();
        m_firstTick = false;
        return;
    }
    if (m_flash)
        m_flash(true);
    else if (m_mainWindow) {
        QApplication::alert(m_mainWindow);
        // The request waits in the connection to the window system until
        // something is sent or received; while the program only waits,
        // nothing is, so it is sent now.
        QGuiApplication::sync();
    }
    if (isActive()) {
        m_timer->stop();
        // The urgency hint ends by itself when the window is activated.
        if (m_flash)
            m_flash(false);
    }
}

} // namespace pellam
