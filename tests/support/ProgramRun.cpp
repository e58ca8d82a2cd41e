#include "support/ProgramRun.h"

#include <QProcess>
#include <QProcessEnvironment>

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& configHome,
                      const QByteArray& input, const QStringList& environment)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    for (const QString& variable : environment)
        env.insert(variable.section(QLatin1Char('='), 0, 0),
                   variable.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    ProgramRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}
