/*
 * Carries an engine's messages, questions and progress to three C streams. The engine reports
 * bytes or lit parts, which are kept in members and drawn as one line that is rewritten in place.
 * Messages and prompts first erase that line, so their text starts in an empty row. Signals only
 * set a process-wide flag, which the engine polls through stopRequested.
 */
#include "cli/TerminalHost.h"

#include "cli/CommandLineSupport.h"
#include "host/MessageBoxes.h"

#include <csignal>
#include <unistd.h>

namespace pellam {

namespace {

// Written by the handler and read by normal code, hence the volatile sig_atomic_t. It is not set
// back to 0, so a stop request holds for the rest of the process and for every host in it.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int signal)
{
    g_stopSignal = signal;
}

// Catches SIGINT and SIGTERM once per process. Without SA_RESTART a read
// waiting at a prompt returns, so the prompt ends as at the end of input.
void catchStopSignals()
{
    // The initializer of a function's static runs once, so later hosts leave the handlers as they
    // are.
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

TerminalHost::TerminalHost(FILE* in, FILE* out, FILE* err)
    : m_in(in), m_out(out), m_err(err), m_showProgress(::isatty(fileno(err)) != 0)
{
    // The speed and redraw times are read from this clock, so it has to run before the first
    // progress call.
    m_clock.start();
    catchStopSignals();
}

bool TerminalHost::stopRequested()
{
    return g_stopSignal != 0;
}

int TerminalHost::showInfo(const QString& text)
{
    clearProgressLine();
    std::fprintf(m_out, "%s\n", qPrintable(text));
    std::fflush(m_out);
    return IDOK;
}

void TerminalHost::mediumComplete(const QString& root, const QString& text, bool inSlot)
{
    Q_UNUSED(inSlot); // a terminal tells of every disk
    showInfo(text);
    if (m_mediumHook)
        m_mediumHook(root);
}

int TerminalHost::showError(const QString& text)
{
    clearProgressLine();
    if (!m_program.isEmpty())
        std::fprintf(m_err, "%s: ", qPrintable(m_program));
    std::fprintf(m_err, "%s\n", qPrintable(text));
    std::fflush(m_err);
    return IDOK;
}

int TerminalHost::showSpaceError(const QString& text, const QString& folder, qint64 needed,
                                 qint64 available)
{
    // A negative `available` means that the free space could not be found out.
    QString figures =
        folder + QStringLiteral(": ") + QString::number(needed) + QStringLiteral(" bytes needed, ");
    figures += available >= 0 ? QString::number(available) + QStringLiteral(" bytes free")
                              : QStringLiteral("free space unknown");
    // The message may end in a blank line and a closing sentence; the
    // figures go right below its first line.
    const int end = text.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return showError(text + QLatin1Char('\n') + figures);
    // mid(end) begins with the line break itself, so "Full.\n\nRetry?" becomes "Full.", the
    // figures, a blank line and "Retry?".
    return showError(text.left(end) + QLatin1Char('\n') + figures + text.mid(end));
}

int TerminalHost::showFileError(const QString& text, const QString& path, const QString& reason)
{
    const QString cause = path + QStringLiteral(": ") + reason;
    const int end = text.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return showError(text + QLatin1Char('\n') + cause);
    return showError(text.left(end) + QLatin1Char('\n') + cause + text.mid(end));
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

// Returns whether a reply was given; `answer` is set in either case, to false when the input
// ended.
bool TerminalHost::ask(const QString& text, const char* choices, bool* answer)
{
    clearProgressLine();
    bool answered = false;
    for (;;) {
        std::fprintf(m_out, "%s %s ", qPrintable(text), choices);
        std::fflush(m_out);
        char line[256];
        // Null comes at the end of input and also when a stop signal interrupts the read. The line
        // break closes the prompt's row, since no typed Enter did.
        if (!std::fgets(line, sizeof line, m_in)) {
            std::fprintf(m_out, "\n");
            *answer = false;
            break;
        }
        const QString reply = QString::fromLocal8Bit(line).trimmed().toLower();
        if (reply.isEmpty() || reply == QLatin1String("y") || reply == QLatin1String("yes") ||
            reply == QLatin1String("ok")) {
            *answer = true;
            answered = true;
            break;
        }
        if (reply == QLatin1String("n") || reply == QLatin1String("no") ||
            reply == QLatin1String("c") || reply == QLatin1String("cancel")) {
            *answer = false;
            answered = true;
            break;
        }
    }
    // Restarts the speed measurement at the bytes done so far, so progressLine leaves out speed
    // and time left until half a second has passed again.
    m_markMs = m_clock.elapsed();
    m_markBytes = m_done;
    return answered;
}

void TerminalHost::setStatusText(const QString&) {}

void TerminalHost::setProgress(int litParts)
{
    m_lit = litParts;
    // Zero parts mean that the copy is over. Forgetting the total makes the next setBytesDone
    // start a new measurement, even for a copy of the same size.
    if (litParts == 0) {
        clearProgressLine();
        m_total = -1;
        return;
    }
    // Once a byte total is known, setBytesDone does the drawing at its own pace; the parts count
    // only without one.
    if (m_total < 0)
        drawProgress();
}

void TerminalHost::setBytesDone(qint64 done, qint64 total)
{
    if (m_total != total) {
        // A new copy: measure its speed from here.
        m_total = total;
        m_markMs = m_clock.elapsed();
        m_markBytes = done;
        // -1 makes the first line of a new copy appear at once, whatever the redraw interval.
        m_lastDrawMs = -1;
    }
    m_done = done;
    const qint64 now = m_clock.elapsed();
    // The last call is drawn even within the interval, so that the line can reach 100%.
    if (m_lastDrawMs < 0 || now - m_lastDrawMs >= kRedrawMs || done == total) {
        m_lastDrawMs = now;
        drawProgress();
    }
}

void TerminalHost::leaveBusy()
{
    clearProgressLine();
}

QString TerminalHost::progressLine() const
{
    // A known total gives the exact share, an empty copy counts as complete, and without a total
    // the lit parts out of 20 stand in.
    const double fraction =
        m_total > 0 ? double(m_done) / double(m_total) : (m_total == 0 ? 1.0 : m_lit / 20.0);
    QByteArray bar(20, '.');
    // Both figures round down: 5 of 8 bytes is 0.625, which gives 12 marks and 62%.
    for (int i = 0; i < int(fraction * 20) && i < 20; ++i)
        bar[i] = '#';
    QString line =
        QStringLiteral("[%1] %2%").arg(QString::fromLatin1(bar)).arg(int(fraction * 100), 3);
    if (m_total < 0)
        return line;
    line += QStringLiteral("  ") + cli::sizeText(m_done) + QStringLiteral(" of ") +
            cli::sizeText(m_total);
    const double seconds = (m_clock.elapsed() - m_markMs) / 1000.0;
    const qint64 moved = m_done - m_markBytes;
    // A shorter span would give a jumpy rate, and no bytes moved would give a rate of 0 to divide
    // by. With 50 MiB moved in 2 seconds and 100 MiB to go, the line shows 25.00 MiB/s and 0:04
    // left.
    if (seconds >= 0.5 && moved > 0) {
        const double rate = moved / seconds;
        line += QStringLiteral("  ") + cli::sizeText(qint64(rate)) + QStringLiteral("/s  ") +
                cli::durationText(qint64((m_total - m_done) / rate)) + QStringLiteral(" left");
    }
    return line;
}

void TerminalHost::drawProgress()
{
    if (!m_showProgress)
        return;
    // The carriage return goes back to the first column and the escape sequence erases to the end
    // of the row, so a shorter line leaves nothing of a longer one.
    std::fprintf(m_err, "\r%s\x1b[K", qPrintable(progressLine()));
    std::fflush(m_err);
    m_progressShown = true;
}

void TerminalHost::clearProgressLine()
{
    // Without a drawn line nothing is written, which keeps escape sequences out of a redirected
    // standard error.
    if (!m_progressShown)
        return;
    std::fprintf(m_err, "\r\x1b[K");
    std::fflush(m_err);
    m_progressShown = false;
}

} // namespace pellam
