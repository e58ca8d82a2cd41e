#pragma once

namespace kardel {

// Runs the splitter's window: the application with its product name, Qt
// message boxes that come to the foreground, the platform beep for refused
// keys, the main window and its event loop. Returns the exit status.
int runWindowProgram(int& argc, char** argv);

} // namespace kardel
