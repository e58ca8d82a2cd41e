#pragma once

#include "host/EngineHost.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

#include <cstdio>

namespace pellam {

// Runs an engine from a terminal: errors go to standard error, each starting
// with the program's name; information goes to standard output; questions are
// prompts answered on standard input. While a copy runs, a progress line
// (bar, percentage, bytes done of total, speed and time left) is redrawn on
// standard error a few times a second, but only when standard error is a
// terminal.
//
// Answers: an empty line, "y", "yes" or "ok" mean OK or Yes; "n", "no", "c"
// or "cancel" mean Cancel or No; the end of input means Cancel or No. Any
// other answer asks again.
class TerminalHost : public EngineHost
{
public:
    TerminalHost(FILE* in = stdin, FILE* out = stdout, FILE* err = stderr);

    int showInfo(const QString& text) override;
    int askOkCancel(const QString& text) override;
    int showError(const QString& text) override;
    int askYesNo(const QString& text) override;
    void setStatusText(const QString& text) override;
    void setProgress(int litParts) override;
    void processEvents() override {}
    void minimize() override {}
    void enterBusy() override {}
    void leaveBusy() override;
    void playSound(const QString&) override {}
    void waitUntilActive() override {}
    // True once SIGINT or SIGTERM came: the engine stops at its next block
    // and cleans up as on a failure. The handlers are installed by the first
    // TerminalHost; a prompt that is waiting for input reads the signal as
    // the end of input and so cancels.
    bool stopRequested() override;
    void setBytesDone(qint64 done, qint64 total) override;
    int showFileError(const QString& text, const QString& path, const QString& reason) override;
    int showSpaceError(const QString& text, const QString& folder, qint64 needed,
                       qint64 available) override;
    void mediumComplete(const QString& root, const QString& text, bool inSlot) override;

    // Called with the folder of each finished medium, after the text that
    // says it may be taken out (to eject it).
    void setMediumHook(std::function<void(const QString& root)> hook)
    {
        m_mediumHook = std::move(hook);
    }

    // The name that starts every message on standard error ("kardel").
    void setProgramName(const QString& name) { m_program = name; }
    // Whether the progress line is drawn; at first, whether standard error is
    // a terminal.
    void setShowProgress(bool show) { m_showProgress = show; }

    // The least time between two redraws of the progress line.
    static constexpr qint64 kRedrawMs = 250;

private:
    bool ask(const QString& text, const char* choices, bool* answer);
    void clearProgressLine();
    void drawProgress();
    QString progressLine() const;

    std::function<void(const QString& root)> m_mediumHook;
    FILE* m_in;
    FILE* m_out;
    FILE* m_err;
    QString m_program;
    bool m_showProgress;
    bool m_progressShown = false;
    int m_lit = 0;

    // Byte counts of the running copy; the speed is measured from the last
    // mark, which a prompt moves, so that waiting for the user is not counted.
    QElapsedTimer m_clock;
    qint64 m_done = 0;
    qint64 m_total = -1;
    qint64 m_lastDrawMs = -1;
    qint64 m_markMs = 0;
    qint64 m_markBytes = 0;
};

} // namespace pellam
