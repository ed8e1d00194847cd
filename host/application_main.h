#pragma once

namespace telvora::host {

// Creates the application, loads the main interface file (delegate, window,
// menu), runs the event loop and returns the process's exit status: 0 after a
// normal quit, 1 when the application could not start.
int applicationMain(int argc, char **argv);

} // namespace telvora::host
