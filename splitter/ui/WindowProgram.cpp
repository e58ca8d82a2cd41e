#include "WindowProgram.h"

#include "MessageBoxes.h"
#include "Pictures.h"
#include "QtMessageBoxes.h"
#include "TFrmMain.h"
#include "TextConv.h"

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
    TFrmMain window(QApplication::arguments());
    window.show();
    return app.exec();
}

} // namespace kardel
