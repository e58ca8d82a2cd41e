/*
 * Keeps the joiner's help topics in a function-local static, built at the first call, and opens or
 * reuses one help window per owner.
 */
#include "joiner/ui/JoinerHelp.h"

#include "ui/HelpWindow.h"

#include <QWidget>

namespace tovrin {

const pellam::HelpTopics& JoinerHelp::topics()
{
    static const pellam::HelpTopics help = pellam::HelpTopics::forProgram(QStringLiteral("tovrin"));
    return help;
}

pellam::HelpWindow* JoinerHelp::showContents(QWidget* owner)
{
    // Only direct children count, so a dialog never takes over its parent's help window; a null
    // owner gets a new window at each call.
    auto* window =
        owner ? owner->findChild<pellam::HelpWindow*>(QString(), Qt::FindDirectChildrenOnly)
              : nullptr;
    if (!window)
        window = new pellam::HelpWindow(topics().contentsFile(), owner);
    window->showContents();
    return window;
}

} // namespace tovrin
