#pragma once

#include <QObject>

namespace telvora::host {

// The application's delegate: ties the application's life to its one window.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Closing the last window quits the application.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    // Saved window-restoration state (macOS) is written with secure coding.
    bool applicationSupportsSecureRestorableState() const { return true; }

    // Applies the answers to the running application.
    void applicationDidFinishLaunching();
};

} // namespace telvora::host
