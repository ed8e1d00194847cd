#pragma once

namespace telvora {

// Lets a platform player be ended at once while its HLS demuxer waits for a
// server that does not answer. GStreamer's HLS demuxer fetches playlists and
// segments on a thread of its own while holding a lock that every seek, stop
// and re-linking of the pipeline takes too; against a silent server that
// wait lasts until the HTTP source's I/O time-out (15 s), and Qt Multimedia
// stops and ends its players on the UI thread. The program therefore
// registers its own HTTP source, GStreamer's own one with nothing changed
// but that it can be interrupted: while an Interruption lives, every such
// source fails at once, those fetching and those started meanwhile, so the
// demuxer's wait ends and the pipeline can stop.
class InterruptibleHttpSource {
public:
    // Registers the source, once per process, ranked above GStreamer's own
    // HTTP source. False where GStreamer has no HTTP source to derive from.
    static bool install();

    // HTTP sources of this kind fetching now, process-wide.
    static int fetchingSources();

    class Interruption {
    public:
        Interruption();
        ~Interruption();
        Interruption(const Interruption &) = delete;
        Interruption &operator=(const Interruption &) = delete;
    };
};

} // namespace telvora
