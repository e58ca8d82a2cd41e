#include "cli/WindowLauncher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace pellam {

QString windowExecutable(const QString& program)
{
    const QString name = program + QStringLiteral("-window");
    // Resolved from /proc/self/exe: a link to the program elsewhere still
    // finds the window of the program it links to.
    const QString own = QCoreApplication::applicationDirPath();
    const QFileInfo installed(QStringLiteral("%1/%2/%3/%4")
                                  .arg(own, QStringLiteral(PELLAM_LIBEXEC_FROM_BIN), program, name));
    const QFileInfo beside(own + QLatin1Char('/') + name);
    if (!installed.isFile() && beside.isFile())
        return beside.filePath();
    return installed.absoluteFilePath();
}

int startWindow(const char* program, const QString& executable, char** argv)
{
#ifdef PELLAM_NO_WINDOW
    // Built without the windows: there is none to look for.
    Q_UNUSED(executable);
    Q_UNUSED(argv);
    std::fprintf(stderr,
                 "%s: cannot start the window: this build has the command line alone; "
                 "\"%s --help\" lists what it does\n",
                 program, program);
    return 1;
#else
    const QByteArray path = QFile::encodeName(executable);
    ::execv(path.constData(), argv);
    const int error = errno;
    std::fprintf(stderr, "%s: cannot start the window: %s: %s\n", program, path.constData(),
                 std::strerror(error));
    return 1;
#endif
}

} // namespace pellam
