#pragma once

#include "fileio/OutputFile.h"

#include <QCommandLineParser>
#include <QStringList>

namespace pellam {

// What both programs' command-line modes share.
namespace cli {

inline constexpr int kUsageError = 2;

// Whether the arguments ask for the command-line mode (any argument that
// starts with "-") rather than the window with an optional file.
bool isCommandLineMode(const QStringList& arguments);

// Whether `option` is the only option given, without other arguments.
bool isAlone(const QCommandLineParser& parser, const QCommandLineOption& option);

// Prints "<program>: <message>" and a hint at --help on standard error, and
// returns the usage-error exit status.
int usageError(const char* program, const QString& message);

// Prints the product's name and version, a copyright line and a licence line
// on standard output, as --version does.
void printVersion(const char* product);

// Reads the value of --flush: "block" (each block on the device before the
// next read) or "segment" (each segment on the device before the next one
// starts). False for any other text.
bool parseFlushPolicy(const QString& text, FlushPolicy* policy);

// A byte count for people: "512 bytes", "2.77 MiB", "3.00 GiB", in units of
// 1024 named as --segment-size reads them (there "MB" is 1000 x 1000).
QString sizeText(qint64 bytes);

// A duration in seconds as "0:07", "12:34" or "1:02:03".
QString durationText(qint64 seconds);

} // namespace cli
} // namespace pellam
