#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

// What a program run from outside left: its exit status (-1 when it did not
// end by itself within a minute, or crashed) and what it wrote.
struct ProgramRun
{
    int status = -1;
    QString out;
    QString err;
};

// Runs `program` as a shell script would, with its settings kept under
// `configHome`, `input` on its standard input and the variables of
// `environment` ("NAME=value") added to its environment.
ProgramRun runProgram(const QString& program, const QStringList& args, const QString& configHome,
                      const QByteArray& input = {}, const QStringList& environment = {});

// Whether the process `p` stopped itself (SIGSTOP, as the fault library's
// "stop" action does) within a minute; false once it has ended.
bool waitUntilStopped(QProcess& p);
