#pragma once

#include "host/EngineHost.h"

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace pellam {

class AttentionSignals;
class LedProgressBar;
class SoundPlayer;
class StatusBarPanes;

// The parts of a main window that the engines act on.
struct MainWindowParts
{
    QWidget* window = nullptr;
    bool* busy = nullptr;          // the window's Busy flag
    QString* statusText = nullptr; // the window's StatusText
    StatusBarPanes* statusBar = nullptr;
    LedProgressBar* progress = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* helpMenu = nullptr;
    SoundPlayer* sound = nullptr;
    AttentionSignals* attention = nullptr;
};

// A main window as the host of the split and join engines: the message
// boxes, the status pane, the LED progress bar, the busy state (cursor, Busy,
// the File and Help menus), minimising, event processing, sounds and the
// flash-and-wait signal.
class MainWindowHost : public EngineHost
{
public:
    explicit MainWindowHost(const MainWindowParts& parts) : m_parts(parts) {}

    int showInfo(const QString& text) override;
    int askOkCancel(const QString& text) override;
    int showError(const QString& text) override;
    int askYesNo(const QString& text) override;
    void setStatusText(const QString& text) override;
    void setProgress(int litParts) override;
    void processEvents() override;
    void minimize() override;
    void enterBusy() override;
    void leaveBusy() override;
    void playSound(const QString& file) override;
    void waitUntilActive() override;
    void mediumComplete(const QString& root, const QString& text, bool inSlot) override;

    // Tests: called at every processEvents() of an engine, before the events
    // are handled (to post input that the busy lock must swallow).
    void setEventsHook(std::function<void()> hook) { m_eventsHook = std::move(hook); }

private:
    void setMenusEnabled(bool enabled);
    void showRestingText();

    MainWindowParts m_parts;
    std::function<void()> m_eventsHook;
    bool m_mediumShown = false; // the status pane tells of a finished disk
};

} // namespace pellam
