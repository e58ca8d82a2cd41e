#pragma once

namespace kardel {

// What the splitter's window needs of the application before its first
// window: names, icon, product name, Qt message boxes that come to the
// foreground, and the platform beep for refused keys. No display name is
// set: Qt would append it to every window title that lacks it, and each
// window's caption is its own text exactly.
void setUpWindowApplication();

// Runs the splitter's window: the set-up above, the main window and its
// event loop. Returns the exit status.
int runWindowProgram(int& argc, char** argv);

} // namespace kardel
