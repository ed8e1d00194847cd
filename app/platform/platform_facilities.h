#pragma once
// The App side of the platform facilities: registered once at start-up, each in its
// own guarded step, and reachable by the rest of the library afterwards.

#include "interface/host_interface.h"

#include <QString>
#include <functional>
#include <vector>

namespace telvora {

class PlatformFacilities {
public:
    struct Step {
        QString facility;
        std::function<void(PlatformChannels *)> registerWith; // throws on failure
    };

    // The facilities with an App side, in their fixed order.
    static std::vector<Step> registrationSteps();

    // Runs each step; a failing step prints one console line naming the facility
    // and the error, and registration goes on. Returns the names that failed.
    static QStringList registerAll(PlatformChannels *channels, const std::vector<Step> &steps = registrationSteps());

    // The channels handed over by the host; null before registration and in
    // tests that run without a host.
    static PlatformChannels *channels();
    static void setChannels(PlatformChannels *channels);
};

// Thrown by a registration step.
struct RegistrationError {
    QString message;
};

} // namespace telvora
