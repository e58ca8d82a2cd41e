/*
 * Reads a library version text to decide on the flat tool bar style, and finds the widget
 * library's file by asking the dynamic loader which shared object contains a QWidget symbol.
 */
#include "splitter/ui/ToolBarStyle.h"

#include "ui/SystemInfo.h"
#include "setformat/TextConv.h"

#include <QFileInfo>
#include <QWidget>

#include <dlfcn.h>

namespace kardel {

bool isFlatToolBarVersion(const QString& versionText)
{
    if (versionText.isEmpty())
        return false;
    const int dot = versionText.indexOf(QLatin1Char('.'));
    const qint32 major = pellam::TextToInt(dot < 0 ? versionText : versionText.left(dot));
    QString rest = dot < 0 ? QString() : versionText.mid(dot + 1);
    const int nextDot = rest.indexOf(QLatin1Char('.'));
    if (nextDot >= 0)
        rest.truncate(nextDot);
    const qint32 minor = pellam::TextToInt(rest);
    // The parts are compared as whole numbers, not as a decimal fraction: "4.70" passes, "4.7" has
    // minor 7 and does not, and "6.4.2" passes on its major number alone.
    return major > 4 || (major == 4 && minor >= 70);
}

QString widgetLibraryFile()
{
    // The shared object that holds QWidget's code names the library file.
    Dl_info info{};
    const void* symbol = reinterpret_cast<const void*>(&QWidget::staticMetaObject);
    if (dladdr(symbol, &info) == 0 || !info.dli_fname)
        return QString();
    const QString name = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    if (name.isEmpty())
        return QString();
    return pellam::GetSystemDir() + name;
}

} // namespace kardel
