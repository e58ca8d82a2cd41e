#include "CommandLine.h"
#include "WindowProgram.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The command-line mode needs no display: the window's application is
    // created only when the arguments ask for the window.
    {
        QCoreApplication app(argc, argv);
        const int status = kardel::runCommandLine(QCoreApplication::arguments());
        if (status >= 0)
            return status;
    }
    return kardel::runWindowProgram(argc, argv);
}
