#pragma once

namespace telvora::host {

struct InterfaceFile;
class MainWindow;

// Turns the interface file's menu into window shortcuts (quit, full screen, close).
void installMenu(const InterfaceFile &ui, MainWindow *window);

// Creates the application, loads the main interface file (delegate, window,
// menu), runs the event loop and returns the process's exit status: 0 after a
// normal quit, 1 when the application could not start.
int applicationMain(int argc, char **argv);

} // namespace telvora::host
