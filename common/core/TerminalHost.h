#pragma once

#include "EngineHost.h"

#include <QTextStream>

#include <cstdio>

namespace pellam {

// Runs an engine from a terminal: errors go to standard error, information to
// standard output, questions are prompts answered on standard input, and a
// text progress bar is drawn on standard error when that is a terminal.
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

    // Whether the progress bar is drawn (standard error is a terminal).
    void setShowProgress(bool show) { m_showProgress = show; }

private:
    bool ask(const QString& text, const char* choices, bool* answer);
    void clearProgressLine();
    void drawProgress();

    FILE* m_in;
    FILE* m_out;
    FILE* m_err;
    bool m_showProgress;
    bool m_progressShown = false;
    int m_lit = 0;
    QString m_status;
};

} // namespace pellam
