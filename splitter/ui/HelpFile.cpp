#include "splitter/ui/HelpFile.h"

#include "ui/HelpWindow.h"

#include <QPointer>

namespace kardel {

namespace {
QPointer<pellam::HelpWindow>& helpWindow()
{
    static QPointer<pellam::HelpWindow> window;
    return window;
}
} // namespace

const pellam::HelpTopics& HelpFile::topics()
{
    static const pellam::HelpTopics topics =
        pellam::HelpTopics::forProgram(QStringLiteral("kardel"));
    return topics;
}

void HelpFile::showContents()
{
    if (!helpWindow()) {
        // A window of its own, closed and freed with the program's last window.
        helpWindow() = new pellam::HelpWindow(topics().contentsFile());
        helpWindow()->setAttribute(Qt::WA_DeleteOnClose);
        helpWindow()->setAttribute(Qt::WA_QuitOnClose, false);
    }
    helpWindow()->showContents();
}

pellam::HelpWindow* HelpFile::window()
{
    return helpWindow();
}

} // namespace kardel
