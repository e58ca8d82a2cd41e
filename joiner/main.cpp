#include "CommandLine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    {
        QCoreApplication app(argc, argv);
        const int status = tovrin::runCommandLine(QCoreApplication::arguments());
        if (status >= 0)
            return status;
    }
    std::puts("Tovrin: the window is not built yet; see tovrin --help.");
    return 0;
}
