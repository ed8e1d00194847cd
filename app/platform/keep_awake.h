#pragma once

namespace telvora {

class PlatformChannels;

// Keeps the display awake while a player page is open, through the host's
// keep-awake plug-in. Switch-ons are counted: the host is told to keep the
// display awake when the first one arrives and to let it sleep when the last
// is switched off, so a page closing while the next one opens never lets the
// display sleep under the new page. Both switches return at once; the host
// carries them out. Used on the UI thread.
class KeepAwake {
public:
    // Throws RegistrationError when the host has no keep-awake plug-in.
    static void registerWith(PlatformChannels *channels);

    static void enable();
    // Takes back one enable(); one too many is ignored.
    static void disable();

    // The switch-ons not yet taken back.
    static int holders();
};

} // namespace telvora
