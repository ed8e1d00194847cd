#pragma once

#include <QString>
#include <QStringList>

namespace telvora::mpv {

// Stream addresses come from a downloaded playlist. The players open only
// addresses that fetch a stream from a server, so that a playlist entry can
// never make them read a local file, use one of libmpv's special protocols
// (av://, lavf://, memory://, edl://, fd://, ...) or open a socket that waits
// for whoever sends to it.
struct StreamAddress {
    // The schemes that fetch from a server: web, RTMP, RTSP and MMS streams.
    static const QStringList &serverSchemes();
    // The schemes that receive a stream sent to this machine (UDP and RTP):
    // accepted only for a multicast group, which is joined, never for an
    // address of this machine, which would be listened on.
    static const QStringList &multicastSchemes();

    // True for a well-formed absolute address with a host: a server scheme
    // without an option that makes FFmpeg listen, or a multicast scheme to a
    // literal group address without options.
    static bool isNetworkStream(const QString &address);

    // The FFmpeg protocols that playing a network stream address may use, as
    // a comma-separated list for libavformat's protocol whitelist. A stream's
    // answer can make libavformat open further addresses (an SDP body its RTP
    // ports, an HLS playlist its segments and keys); the whitelist keeps each
    // of those to what the address's own scheme needs: the web and TLS, HLS's
    // decryption and inline data, and the protocols beneath RTMP, MMS or a
    // multicast group only for those addresses. RTSP's control and its media
    // both run over its TCP connection.
    static QString ffmpegProtocols(const QString &address);

    // The console text of a refused address.
    static QString refusalMessage(const QString &address);
};

} // namespace telvora::mpv
