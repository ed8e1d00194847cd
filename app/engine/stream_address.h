#pragma once

#include <QString>
#include <QStringList>

namespace telvora::mpv {

// Stream addresses come from a downloaded playlist. The engine opens only
// addresses of a network media stream, so that a playlist entry can never make
// it read a local file or one of libmpv's special protocols (av://, lavf://,
// memory://, edl://, fd://, ...).
struct StreamAddress {
    // The schemes libmpv plays over a network.
    static const QStringList &networkSchemes();

    // True for a well-formed absolute address with a network scheme and a host.
    static bool isNetworkStream(const QString &address);

    // The console text of a refused address.
    static QString refusalMessage(const QString &address);
};

} // namespace telvora::mpv
