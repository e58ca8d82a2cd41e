#pragma once

#include "host/EngineHost.h"

#include <QList>
#include <QStringList>

#include <functional>

// A host that records every call of an engine in order and answers the
// questions from a queue. Entries of log():
//   "info: <text>", "okcancel: <text>", "error: <text>", "yesno: <text>",
//   "status: <text>", "progress: <n>", "events", "minimize", "busy", "idle",
//   "sound: <file>", "wait".
// A question with no answer queued answers Cancel or No and is logged with
// " (unanswered)" after it.
class ScriptedHost : public pellam::EngineHost
{
public:
    // Queue answers (IDOK, IDCANCEL, IDYES, IDNO), used in order.
    void answer(std::initializer_list<int> answers) { m_answers.append(answers); }
    // Called with each question's text before it is answered: the test plays
    // the user here (takes a diskette out, puts the next one in).
    std::function<void(const QString& text)> onQuestion;
    // Called at each processEvents().
    std::function<void()> onEvents;
    // Whether processEvents() is logged (a long copy logs it per block).
    bool logEvents = true;
    // Answers stopRequested(), as a terminal's interrupt would; no stop
    // when unset.
    std::function<bool()> onStopRequested;

    const QStringList& log() const { return m_log; }
    QStringList entries(const QString& prefix) const;
    QList<int> progressValues() const;
    int busy() const { return m_busyDepth; }
    void clear() { m_log.clear(); }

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
    bool stopRequested() override { return onStopRequested && onStopRequested(); }

private:
    int question(const QString& kind, const QString& text, int yes, int no);

    QStringList m_log;
    QList<int> m_answers;
    int m_busyDepth = 0;
};

// `log` without the entries of each block copied: no "events", and of the
// progress entries only "progress: 0".
QStringList withoutBlocks(const QStringList& log);
