#include "CommandLine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    {
        QCoreApplication app(argc, argv);
        const int status = kardel::runCommandLine(QCoreApplication::arguments());
        if (status >= 0)
            return status;
    }
    std::puts("Kardel: the window is not built yet; see kardel --help.");
    return 0;
}
