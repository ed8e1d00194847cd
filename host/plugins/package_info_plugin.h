#pragma once

#include "interface/host_interface.h"

#include <QVariantMap>

namespace telvora::host {

// Answers "getAll" on the package-information channel with the bundle's display
// name, name, version and build number, read from the bundle's information file.
struct PackageInfoPlugin {
    static void registerWith(PluginRegistrar *registrar);
    static QVariantMap bundleInformation();
};

} // namespace telvora::host
