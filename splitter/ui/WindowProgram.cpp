/*
 * Sets up the application's names, icon and message box hooks, then shows the main window and runs
 * the event loop until it ends, returning its exit code.
 */
#include "splitter/ui/WindowProgram.h"

#include "host/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/QtMessageBoxes.h"
#include "splitter/ui/TFrmMain.h"
#include "setformat/TextConv.h"

#include <QApplication>

namespace kardel {

void setUpWindowApplication()
{
    QApplication::setApplicationName(QStringLiteral("kardel"));
    QApplication::setWindowIcon(pellam::Pictures::icon(QLatin1String(pellam::Pictures::Kardel)));
    QApplication::setDesktopFileName(QStringLiteral("kardel"));
    pellam::setProductName(QStringLiteral("Kardel"));
    pellam::setMessagesToForeground(true);
    pellam::installQtMessageBoxes();
    pellam::setWarningBeepHook([] { QApplication::beep(); });
}

int runWindowProgram(int& argc, char** argv)
{
    QApplication app(argc, argv);
    setUpWindowApplication();
    // Created after the setup, so messages raised during its construction already use the
    // installed boxes.
    TFrmMain window(QApplication::arguments());
    window.show();
    return app.exec();
}

} // namespace kardel
