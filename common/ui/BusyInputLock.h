#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace pellam {

// The application-wide input lock of a main window. While the window's Busy
// flag is set it swallows keyboard and mouse input (keys, shortcuts, input
// method text, mouse presses, releases, double clicks, moves, the wheel,
// touch and tablet input, context menus) in every window of the program,
// and refuses dropped files. Painting, timers, the window frame and its
// title-bar buttons go on.
//
// Exception: a modal window that is opened while Busy is set (the message
// boxes and prompts of an engine) takes input as usual, together with the
// popups it opens, so that the user can answer it.
class BusyInputLock : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application; removed when destroyed.
    explicit BusyInputLock(std::function<bool()> isBusy, QObject* parent = nullptr);
    // Reads the flag through a pointer that must outlive the lock.
    explicit BusyInputLock(const bool* busy, QObject* parent = nullptr);
    ~BusyInputLock() override;

    // Whether an event of this type is input that the lock swallows.
    static bool isLockedInput(int eventType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayAnswer(QObject* target) const;

    std::function<bool()> m_isBusy;
    QList<QPointer<QWidget>> m_answerable;
};

} // namespace pellam
