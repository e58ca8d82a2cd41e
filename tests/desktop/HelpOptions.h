#pragma once

// The options that a program's --help names, for the tests that keep the
// manual pages and the shell completion in step with the programs.

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// Every option ("--split", "-h") named anywhere in PROGRAM --help, sorted,
// each once; empty when the program did not answer.
inline QStringList optionsOfHelp(const QString& program)
{
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    static const QRegularExpression option(
        QStringLiteral("(?:^|[\\s\\[|(,])(--?[A-Za-z][A-Za-z0-9-]*)"));
    QStringList options;
    for (auto it = option.globalMatch(help); it.hasNext();)
        options.append(it.next().captured(1));
    options.removeDuplicates();
    options.sort();
    return options;
}

// The long options among `options`.
inline QStringList longOptions(const QStringList& options)
{
    QStringList result;
    for (const QString& option : options) {
        if (option.startsWith(QLatin1String("--")))
            result.append(option);
    }
    return result;
}
