#pragma once

#include "ui/HelpTopics.h"

class QWidget;

namespace pellam {
class HelpWindow;
}

namespace tovrin {

// The joiner's help: the contents page, opened by F1, the Help tool button,
// Help > Help Topics and the options dialog's Help button, and the context
// topics of the options dialog by help number.
class JoinerHelp
{
public:
    // The help, read once from the resources compiled into the program.
    static const pellam::HelpTopics& topics();

    // Shows the contents in a help window that belongs to `owner`, so that it
    // can be used while `owner` is a modal dialog. Returns that window.
    static pellam::HelpWindow* showContents(QWidget* owner);
};

} // namespace tovrin
