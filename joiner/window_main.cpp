#include "joiner/ui/TFrmMain.h"
#include "joiner/ui/WindowProgram.h"

#include <QApplication>

// The joiner's window, started by the tovrin program with its arguments.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tovrin::setUpWindowApplication();

    tovrin::TFrmMain window(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
