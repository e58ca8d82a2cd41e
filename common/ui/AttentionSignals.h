#pragma once

#include <QObject>

#include <functional>

class QTimer;
class QWidget;

namespace pellam {

// The flash-and-wait signal of a main window: the 500 ms timer `TimerMain`
// (a child of the main window with that objectName, off at start),
// its tick TimerMainTimer(), and WaitUntilActive().
//
// WaitUntilActive() returns at once when the main window is the active
// window; otherwise it starts TimerMain and handles events until the timer
// has stopped. Each tick flashes the window (the task-bar urgency hint) and
// stops the timer once the window is active. With the first-tick flag (the
// splitter sets it at start-up) the first tick of the program's run only
// stops the timer and clears the flag, without flashing.
class AttentionSignals : public QObject
{
    Q_OBJECT

public:
    AttentionSignals(QWidget* mainWindow, bool firstTickOnlyStops);

    QTimer* TimerMain() const { return m_timer; }
    bool firstTickPending() const { return m_firstTick; }

    void WaitUntilActive();
    void TimerMainTimer();

    // Tests replace how "the main window is active" is asked and how a
    // flash is given (on: flash once; off: back to normal). By default the
    // main window's isActiveWindow() and QApplication::alert.
    void setActiveCheck(std::function<bool()> isActive);
    void setFlasher(std::function<void(bool on)> flash);

private:
    bool isActive() const;

    QWidget* m_mainWindow;
    QTimer* m_timer;
    bool m_firstTick;
    std::function<bool()> m_isActive;
    std::function<void(bool)> m_flash;
};

} // namespace pellam
