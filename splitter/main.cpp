#include "splitter/cli/CommandLine.h"
#include "cli/WindowLauncher.h"

#include <QCoreApplication>

// The program on the PATH: the command-line mode, with Qt Core alone. The
// window is a program of its own (window_main.cpp) that this one becomes
// when the arguments ask for the window.
int main(int argc, char* argv[])
{
    QString window;
    {
        QCoreApplication app(argc, argv);
        const int status = kardel::runCommandLine(QCoreApplication::arguments());
        if (status >= 0)
            return status;
        window = pellam::windowExecutable(QStringLiteral("kardel"));
    }
    return pellam::startWindow("kardel", window, argv);
}
