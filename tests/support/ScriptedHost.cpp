/*
 * Writes an engine's calls into m_log as lines of text and hands back canned answers, so that a
 * test can compare a whole run. Both kinds of question go through question(), which takes from the
 * queue that answer() fills; entries() and progressValues() read the log back by prefix.
 */
#include "support/ScriptedHost.h"

#include "host/MessageBoxes.h"

using namespace pellam;

QStringList ScriptedHost::entries(const QString& prefix) const
{
    QStringList out;
    for (const QString& e : m_log) {
        if (e.startsWith(prefix))
            out.append(e);
    }
    return out;
}

QList<int> ScriptedHost::progressValues() const
{
    QList<int> out;
    for (const QString& e : m_log) {
        // The prefix is 10 characters long, so "progress: 7" gives 7.
        if (e.startsWith(QLatin1String("progress: ")))
            out.append(e.mid(10).toInt());
    }
    return out;
}

int ScriptedHost::question(const QString& kind, const QString& text, int yes, int no)
{
    // Runs before the queue is looked at, so the hook may still queue the answer.
    if (onQuestion)
        onQuestion(text);
    if (m_answers.isEmpty()) {
        m_log.append(kind + QStringLiteral(": ") + text + QStringLiteral(" (unanswered)"));
        return no;
    }
    m_log.append(kind + QStringLiteral(": ") + text);
    const int a = m_answers.takeFirst();
    // An answer that does not fit the question is used up and counts as no: IDYES for an okcancel
    // gives IDCANCEL.
    return a == yes || a == no ? a : no;
}

int ScriptedHost::showInfo(const QString& text)
{
    m_log.append(QStringLiteral("info: ") + text);
    return IDOK;
}

int ScriptedHost::askOkCancel(const QString& text)
{
    return question(QStringLiteral("okcancel"), text, IDOK, IDCANCEL);
}

int ScriptedHost::showError(const QString& text)
{
    m_log.append(QStringLiteral("error: ") + text);
    return IDOK;
}

int ScriptedHost::askYesNo(const QString& text)
{
    return question(QStringLiteral("yesno"), text, IDYES, IDNO);
}

void ScriptedHost::setStatusText(const QString& text)
{
    m_log.append(QStringLiteral("status: ") + text);
}

void ScriptedHost::setProgress(int litParts)
{
    m_log.append(QStringLiteral("progress: ") + QString::number(litParts));
}

void ScriptedHost::processEvents()
{
    if (logEvents)
        m_log.append(QStringLiteral("events"));
    if (onEvents)
        onEvents();
}

void ScriptedHost::minimize()
{
    m_log.append(QStringLiteral("minimize"));
}

void ScriptedHost::enterBusy()
{
    // A depth and not a flag, so busy sections may nest; balanced calls bring busy() back to 0.
    ++m_busyDepth;
    m_log.append(QStringLiteral("busy"));
}

void ScriptedHost::leaveBusy()
{
    --m_busyDepth;
    m_log.append(QStringLiteral("idle"));
}

void ScriptedHost::playSound(const QString& file)
{
    m_log.append(QStringLiteral("sound: ") + file);
}

void ScriptedHost::waitUntilActive()
{
    m_log.append(QStringLiteral("wait"));
}

QStringList withoutBlocks(const QStringList& log)
{
    QStringList out;
    for (const QString& e : log) {
        // Of "progress: 0", "events", "progress: 3", "status: x" the first and the last stay.
        if (e != QLatin1String("events") &&
            (!e.startsWith(QLatin1String("progress: ")) || e == QLatin1String("progress: 0")))
            out << e;
    }
    return out;
}
