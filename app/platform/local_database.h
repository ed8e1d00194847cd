#pragma once

namespace telvora {

// The local database that indexes the logo cache's files: SQLite, through Qt's
// SQL driver. Registering checks that the driver can be had, so a missing one
// is reported at start; the logo cache then keeps its logos in memory only.
class LocalDatabase {
public:
    // Throws RegistrationError when no SQLite driver is available.
    static void registerFacility();
    static bool isAvailable();
};

} // namespace telvora
