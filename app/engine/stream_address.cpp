#include "engine/stream_address.h"

#include <QUrl>

namespace telvora::mpv {

const QStringList &StreamAddress::networkSchemes()
{
    static const QStringList schemes = {
        QStringLiteral("http"),  QStringLiteral("https"), QStringLiteral("rtmp"),  QStringLiteral("rtmps"),
        QStringLiteral("rtmpt"), QStringLiteral("rtmpts"), QStringLiteral("rtmpe"), QStringLiteral("rtmpte"),
        QStringLiteral("rtsp"),  QStringLiteral("rtsps"), QStringLiteral("rtp"),   QStringLiteral("srtp"),
        QStringLiteral("udp"),   QStringLiteral("srt"),   QStringLiteral("mms"),   QStringLiteral("mmsh"),
        QStringLiteral("mmst"),
    };
    return schemes;
}

bool StreamAddress::isNetworkStream(const QString &address)
{
    // The address goes to libmpv exactly as given, so it must not carry
    // anything a URL parser would quietly drop or repair.
    for (const QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.isRelative() && networkSchemes().contains(url.scheme().toLower())
        && !url.host().isEmpty();
}

QString StreamAddress::refusalMessage(const QString &address)
{
    return QStringLiteral("refused to open \"%1\": not a network stream address").arg(address.left(200));
}

} // namespace telvora::mpv
