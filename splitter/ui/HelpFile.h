#pragma once

#include "ui/HelpTopics.h"

namespace pellam {
class HelpWindow;
}

namespace kardel {

// The splitter's help: one help window for the whole program, showing the
// help contents (F1, the Help buttons, Help > Help Topics), and the context
// topics of the options dialog by help number.
class HelpFile
{
public:
    // Opens the help window at its contents.
    static void showContents();
    // The help window while it exists (tests); null before the first use.
    static pellam::HelpWindow* window();
    // The context topics.
    static const pellam::HelpTopics& topics();
};

} // namespace kardel
