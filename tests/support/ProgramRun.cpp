/*
 * Runs a program to its end and collects what it left, or polls a running one until the kernel
 * reports it stopped; both give up after 60 seconds.
 */
#include "support/ProgramRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& configHome,
                      const QByteArray& input, const QStringList& environment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // Added last, so these may replace even XDG_CONFIG_HOME. Only the first = splits: A=b=c sets A
    // to b=c.
    for (const QString& variable : environment)
        env.insert(variable.section(QLatin1Char('='), 0, 0),
                   variable.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    // Without the end of input, a program that reads to the end would wait until the timeout.
    p.closeWriteChannel();
    ProgramRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

bool waitUntilStopped(QProcess& p)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(p.processId()));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        stat.close();
        // The name in parentheses may itself hold a closing one, so the last counts; the state
        // letter follows one blank after it, as in 12 (a) b) T.
        const qsizetype paren = text.lastIndexOf(')');
        if (paren > 0 && text.mid(paren + 2, 1) == "T")
            return true;
        if (p.waitForFinished(20))
            return false;
    }
    return false;
}
