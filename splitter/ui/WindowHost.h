#pragma once

#include "EngineHost.h"

#include <functional>

namespace kardel {

class TFrmMain;

// The main window as the host of the split engines: message boxes, the
// status pane, the LED progress bar, the busy state (cursor, Busy, the File
// and Help menus), minimising, event processing, sounds and the
// flash-and-wait signal.
class WindowHost : public pellam::EngineHost
{
public:
    explicit WindowHost(TFrmMain& window) : m_window(window) {}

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

    // Tests: called at every processEvents() of an engine, before the events
    // are handled (to post input that the busy lock must swallow).
    void setEventsHook(std::function<void()> hook) { m_eventsHook = std::move(hook); }

private:
    TFrmMain& m_window;
    std::function<void()> m_eventsHook;
};

} // namespace kardel
