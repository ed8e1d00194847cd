#pragma once

#include <QString>

namespace telvora {

// Where the library keeps files of its own: the user's cache folder (image cache).
class FileLocations {
public:
    // Makes sure the cache folder exists; throws RegistrationError when it cannot.
    static void registerFacility();
    static QString cacheDirectory();
};

} // namespace telvora
