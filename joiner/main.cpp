#include "CommandLine.h"
#include "TFrmMain.h"
#include "WindowProgram.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[])
{
    // The command-line mode needs no display: the window's application
    // object is made only when the arguments ask for the window.
    {
        QCoreApplication app(argc, argv);
        const int status = tovrin::runCommandLine(QCoreApplication::arguments());
        if (status >= 0)
            return status;
    }

    QApplication app(argc, argv);
    tovrin::setUpWindowApplication();

    tovrin::TFrmMain window(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
