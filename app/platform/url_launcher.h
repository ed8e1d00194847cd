#pragma once

#include <QUrl>

namespace telvora {

class PlatformChannels;

// Opens an https address in an external application (the default browser),
// through the host's URL opener plug-in, which refuses every other address.
class UrlLauncher {
public:
    // Throws RegistrationError when the host has no URL opener.
    static void registerWith(PlatformChannels *channels);

    // True when an application took the address.
    static bool launchExternal(const QUrl &url);
};

} // namespace telvora
