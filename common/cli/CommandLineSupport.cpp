/*
 * Tells what a command line asks for and formats the texts that go with it. isAlone reads a parser
 * that has already parsed its arguments. TerminalHost builds its progress line from the size and
 * duration texts.
 */
#include "cli/CommandLineSupport.h"

#include "Version.h"

#include <cstdio>

namespace pellam::cli {

bool isCommandLineMode(const QStringList& arguments)
{
    // The first entry is the program's own name, so mid(1) skips it. A lone "-" counts as an
    // option here.
    for (const QString& a : arguments.mid(1)) {
        if (a.startsWith(QLatin1Char('-')))
            return true;
    }
    return false;
}

bool isAlone(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    if (!parser.positionalArguments().isEmpty())
        return false;
    // The names come as they were typed, so the short and the long form both match and a repeated
    // option is still alone. With no option at all the result is true, so callers test isSet
    // first.
    for (const QString& name : parser.optionNames()) {
        if (!option.names().contains(name))
            return false;
    }
    return true;
}

int usageError(const char* program, const QString& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program,
                 qPrintable(message), program);
    return kUsageError;
}

void printVersion(const char* product)
{
    std::printf("%s %s\nCopyright (C) %s %s.\n%s\n", product, kVersion, kCopyrightYear, kMaker,
                kLicence);
}

bool parseFlushPolicy(const QString& text, FlushPolicy* policy)
{
    if (text == QLatin1String("block"))
        *policy = FlushPolicy::Block;
    else if (text == QLatin1String("segment"))
        *policy = FlushPolicy::Segment;
    else
        return false;
    return true;
}

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    static const char* const units[] = {" KiB", " MiB", " GiB", " TiB", " PiB"};
    double v = double(bytes) / 1024.0;
    int unit = 0;
    // 2900000 bytes are 2832.03 KiB, then 2.77 MiB. The bound of 4 keeps the index on the last
    // unit, PiB.
    while (v >= 1024.0 && unit < 4) {
        v /= 1024.0;
        ++unit;
    }
    return QString::number(v, 'f', 2) + QLatin1String(units[unit]);
}

QString durationText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    const qint64 h = seconds / 3600;
    // 3723 seconds are 62 whole minutes, of which 2 are past the hour: "1:02:03".
    const qint64 m = seconds / 60 % 60;
    const qint64 s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

} // namespace pellam::cli
