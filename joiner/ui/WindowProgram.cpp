/*
 * Sets process-wide state for the window program; main calls it once, after constructing
 * QApplication and before creating the window that shows the icon.
 */
#include "joiner/ui/WindowProgram.h"

#include "host/MessageBoxes.h"
#include "ui/Pictures.h"
#include "ui/QtMessageBoxes.h"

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
