#pragma once

#include "engine/libmpv.h"
#include "interface/host_interface.h"

#include <QString>
#include <QStringList>

class QQmlEngine;
class QQuickItem;

namespace telvora {

// The library's entry: registers the App side of the platform facilities,
// prepares the UI binding, initialises the media engine once and shows the root
// in the host's window. When libmpv is where the loader looks for it, it is
// opened just after the window's first frame, so the splash is not kept
// waiting for it; a failure then removes the root again and reaches the host
// through HostContext::startFailedLater.
class AppStartup {
public:
    struct Options {
        QStringList mpvLibraryNames = mpv::defaultLibraryNames();
    };

    // 0 when the root is shown; otherwise the root is not shown and lastError() says why.
    static int main(const HostContext *context, const Options &options);
    static int main(const HostContext *context) { return main(context, Options{}); }
    // Removes the root and its engine (and with them the catalogue state).
    static void shutdown();
    static QString lastError();

    static QQmlEngine *engine();
    static QQuickItem *root();
};

} // namespace telvora
