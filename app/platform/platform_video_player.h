#pragma once

namespace telvora {

// The platform's own video player (Qt Multimedia, which runs in this process,
// so it has no native side in the host). Registering it fixes which of Qt
// Multimedia's media backends plays, before any player exists: the platform's
// native one (GStreamer on Linux, AVFoundation on macOS), never a bundled
// FFmpeg, which stops the process on a machine without an audio device.
class PlatformVideoPlayer {
public:
    static void registerFacility();
    // The media backend chosen, or null when Qt Multimedia picks its default.
    static const char *mediaBackend();
};

} // namespace telvora
