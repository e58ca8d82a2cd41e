#include "WindowProgram.h"

#include "MessageBoxes.h"
#include "Pictures.h"
#include "QtMessageBoxes.h"

#include <QApplication>

namespace tovrin {

void setUpWindowApplication()
{
    pellam::setProductName(QStringLiteral("Tovrin"));
    pellam::setMessagesToForeground(false);
    pellam::installQtMessageBoxes();
    QApplication::setWindowIcon(pellam::Pictures::icon(QLatin1String(pellam::Pictures::Tovrin)));
}

} // namespace tovrin
