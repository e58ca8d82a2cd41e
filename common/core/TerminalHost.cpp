/*
 * Carries messages, yes/no questions and a progress bar over three stdio streams. Messages and
 * prompts first erase the bar, because it may occupy the terminal line they would print on. An
 * erased bar returns with the next nonzero setProgress, since setStatusText only stores its text
 * while no bar is showing.
 */
#include "TerminalHost.h"

#include "MessageBoxes.h"

#include <unistd.h>

namespace pellam {

TerminalHost::TerminalHost(FILE* in, FILE* out, FILE* err)
    : m_in(in), m_out(out), m_err(err), m_showProgress(::isatty(fileno(err)) != 0)
{
}

int TerminalHost::showInfo(const QString& text)
{
    clearProgressLine();
    std::fprintf(m_out, "%s\n", qPrintable(text));
    std::fflush(m_out);
    return IDOK;
}

int TerminalHost::showError(const QString& text)
{
    clearProgressLine();
    std::fprintf(m_err, "%s\n", qPrintable(text));
    std::fflush(m_err);
    return IDOK;
}

int TerminalHost::askOkCancel(const QString& text)
{
    bool yes = false;
    ask(text, "[OK/cancel]", &yes);
    return yes ? IDOK : IDCANCEL;
}

int TerminalHost::askYesNo(const QString& text)
{
    bool yes = false;
    ask(text, "[Yes/no]", &yes);
    return yes ? IDYES : IDNO;
}

bool TerminalHost::ask(const QString& text, const char* choices, bool* answer)
{
    clearProgressLine();
    for (;;) {
        std::fprintf(m_out, "%s %s ", qPrintable(text), choices);
        std::fflush(m_out);
        char line[256];
        // End of input or a read error counts as a refusal; without this return the loop would
        // prompt forever.
        if (!std::fgets(line, sizeof line, m_in)) {
            std::fprintf(m_out, "\n");
            *answer = false;
            return false;
        }
        // Trimming drops the newline that fgets keeps, so a bare Enter becomes empty and accepts.
        const QString reply = QString::fromLocal8Bit(line).trimmed().toLower();
        if (reply.isEmpty() || reply == QLatin1String("y") || reply == QLatin1String("yes")
            || reply == QLatin1String("ok")) {
            *answer = true;
            return true;
        }
        if (reply == QLatin1String("n") || reply == QLatin1String("no")
            || reply == QLatin1String("c") || reply == QLatin1String("cancel")) {
            *answer = false;
            return true;
        }
    }
}

void TerminalHost::setStatusText(const QString& text)
{
    m_status = text;
    if (m_progressShown)
        drawProgress();
}

void TerminalHost::setProgress(int litParts)
{
    m_lit = litParts;
    if (!m_showProgress)
        return;
    if (litParts == 0) {
        clearProgressLine();
        return;
    }
    drawProgress();
}

void TerminalHost::leaveBusy()
{
    clearProgressLine();
}

void TerminalHost::drawProgress()
{
    if (!m_showProgress)
        return;
    QByteArray bar(20, '.');
    // Each of the 20 parts is worth 5%: 7 lit parts give seven '#' and 35%. The second bound keeps
    // writes inside the array.
    for (int i = 0; i < m_lit && i < 20; ++i)
        bar[i] = '#';
    // The carriage return goes back over the old bar, and the escape sequence erases what a longer
    // status left behind.
    std::fprintf(m_err, "\r[%s] %3d%% %s\x1b[K", bar.constData(), m_lit * 5, qPrintable(m_status));
    std::fflush(m_err);
    m_progressShown = true;
}

void TerminalHost::clearProgressLine()
{
    if (!m_progressShown)
        return;
    std::fprintf(m_err, "\r\x1b[K");
    std::fflush(m_err);
    m_progressShown = false;
}

} // namespace pellam
