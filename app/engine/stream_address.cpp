#include "engine/stream_address.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace telvora::mpv {

namespace {

// Query options with which FFmpeg's protocols wait for an incoming connection
// instead of making one (tcp's "listen", RTMP's "rtmp_listen", RTSP's
// "rtsp_flags=listen"). FFmpeg takes most of them only as options set in code,
// not from the address, but an address that names one is refused all the same.
bool asksToListen(const QUrl &url)
{
    static const QStringList listenerKeys = {QStringLiteral("listen"), QStringLiteral("rtmp_listen"),
                                             QStringLiteral("rtsp_flags"), QStringLiteral("listen_timeout")};
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        Q_UNUSED(value)
        if (listenerKeys.contains(key.trimmed().toLower()))
            return true;
    }
    return false;
}

// A literal multicast group: IPv4 224.0.0.0/4 or IPv6 ff00::/8. A name could
// resolve to anything, so it does not count.
bool isMulticastHost(const QString &host)
{
    static const QRegularExpression ipv4(QStringLiteral(R"(^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$)"));
    if (const QRegularExpressionMatch match = ipv4.match(host); match.hasMatch()) {
        for (int i = 1; i <= 4; ++i) {
            if (match.capturedView(i).toInt() > 255)
                return false;
        }
        const int first = match.capturedView(1).toInt();
        return first >= 224 && first <= 239;
    }
    // QUrl has checked and normalised an IPv6 literal (lower case, no leading
    // zeros): its first group is "ffXX" exactly when the first byte is 0xff.
    if (host.contains(u':')) {
        const QStringView firstGroup = QStringView(host).left(host.indexOf(u':'));
        return firstGroup.size() == 4 && firstGroup.startsWith(u"ff");
    }
    return false;
}

// UDP and RTP receive on the address given: a group is joined, any other
// address is bound and listened on. The address must carry a port and no
// options, which could choose a local port or address to bind (localport,
// localaddr, sources, ...).
bool isMulticastGroup(const QUrl &url)
{
    return isMulticastHost(url.host()) && url.port() > 0 && !url.hasQuery() && !url.hasFragment();
}

} // namespace

const QStringList &StreamAddress::serverSchemes()
{
    static const QStringList schemes = {
        QStringLiteral("http"),   QStringLiteral("https"), QStringLiteral("rtmp"),  QStringLiteral("rtmps"),
        QStringLiteral("rtmpt"),  QStringLiteral("rtmpts"), QStringLiteral("rtmpe"), QStringLiteral("rtmpte"),
        QStringLiteral("rtsp"),   QStringLiteral("rtsps"), QStringLiteral("mms"),   QStringLiteral("mmsh"),
        QStringLiteral("mmst"),
    };
    return schemes;
}

const QStringList &StreamAddress::multicastSchemes()
{
    static const QStringList schemes = {QStringLiteral("udp"), QStringLiteral("rtp")};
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
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (serverSchemes().contains(scheme))
        return !asksToListen(url);
    if (multicastSchemes().contains(scheme))
        return isMulticastGroup(url);
    return false;
}

QString StreamAddress::ffmpegProtocols(const QString &address)
{
    QString protocols = QStringLiteral("http,https,tls,tcp,crypto,data,httpproxy");
    const QString scheme = QUrl(address, QUrl::StrictMode).scheme().toLower();
    if (scheme.startsWith(QLatin1String("rtmp")))
        protocols += QStringLiteral(",rtmp,rtmps,rtmpt,rtmpts,rtmpe,rtmpte,ffrtmphttp,ffrtmpcrypt");
    else if (scheme.startsWith(QLatin1String("mms")))
        protocols += QStringLiteral(",mmsh,mmst");
    else if (multicastSchemes().contains(scheme))
        protocols += QStringLiteral(",udp,rtp");
    return protocols;
}

QString StreamAddress::refusalMessage(const QString &address)
{
    return QStringLiteral("refused to open \"%1\": not a network stream address").arg(address.left(200));
}

} // namespace telvora::mpv
