#pragma once

namespace telvora {

class PlatformChannels;

// Keeps the display awake while a player page is open, through the host's
// keep-awake plug-in. Both switches return at once; the host carries them out.
class KeepAwake {
public:
    // Throws RegistrationError when the host has no keep-awake plug-in.
    static void registerWith(PlatformChannels *channels);

    static void enable();
    static void disable();
};

} // namespace telvora
