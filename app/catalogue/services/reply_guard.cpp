#include "catalogue/services/reply_guard.h"

#include "catalogue/utils/catalogue_log.h"

#include <QNetworkReply>

namespace telvora::http {

namespace {

QString durationText(std::chrono::milliseconds duration)
{
    const qint64 ms = duration.count();
    if (ms > 0 && ms % 60000 == 0)
        return QStringLiteral("%1 min").arg(ms / 60000);
    if (ms > 0 && ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    constexpr qint64 mib = 1024 * kib;
    if (bytes > 0 && bytes % mib == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mib);
    if (bytes > 0 && bytes % kib == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kib);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Same scheme, or up from http to https.
bool isSameOrSafer(const QUrl &from, const QUrl &to)
{
    const QString before = from.scheme().toLower();
    const QString after = to.scheme().toLower();
    return before == after || (before == QLatin1String("http") && after == QLatin1String("https"));
}

QUrl comparable(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments | QUrl::RemoveFragment);
}

} // namespace

QNetworkRequest guardedRequest(const QUrl &url, const Limits &limits)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // The guard refuses the redirect past the limit with its own text; the
    // network stack's own count is only a backstop.
    request.setMaximumRedirectsAllowed(limits.maxRedirects + 1);
    return request;
}

ReplyGuard::ReplyGuard(QNetworkReply *reply, const Limits &limits)
    : QObject(reply), m_reply(reply), m_limits(limits), m_currentUrl(reply->url())
{
    m_visited.insert(comparable(m_currentUrl));

    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(limits.stallTimeout);
    connect(&m_stallTimer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("No data received for %1").arg(durationText(m_limits.stallTimeout))); });
    m_totalTimer.setSingleShot(true);
    m_totalTimer.setInterval(limits.totalTimeout);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The transfer did not finish within %1").arg(durationText(m_limits.totalTimeout)));
    });

    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyGuard::readAvailable);
    connect(reply, &QNetworkReply::downloadProgress, this, &ReplyGuard::onProgress);
    connect(reply, &QNetworkReply::redirected, this, &ReplyGuard::onRedirected);
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_stallTimer.stop();
        m_totalTimer.stop();
    });
    m_stallTimer.start();
    m_totalTimer.start();
}

QByteArray ReplyGuard::takeBody()
{
    readAvailable();
    return std::exchange(m_body, {});
}

void ReplyGuard::onProgress()
{
    if (!m_failure && !m_reply->isFinished())
        m_stallTimer.start();
}

void ReplyGuard::onMetaDataChanged()
{
    onProgress();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_limits.maxBodyBytes)
        fail(QStringLiteral("The response body is larger than %1 (Content-Length: %2)")
                 .arg(sizeText(m_limits.maxBodyBytes))
                 .arg(length.toLongLong()));
}

void ReplyGuard::onRedirected(const QUrl &target)
{
    onProgress();
    const QUrl next = m_currentUrl.resolved(target);
    if (++m_redirects > m_limits.maxRedirects)
        return fail(QStringLiteral("More than %1 redirects").arg(m_limits.maxRedirects));
    if (!isSameOrSafer(m_currentUrl, next))
        return fail(QStringLiteral("Refused a redirect from %1 to %2, which is less safe")
                        .arg(m_currentUrl.scheme(), next.scheme()));
    if (m_visited.contains(comparable(next)))
        return fail(QStringLiteral("Redirect loop: %1 was already visited").arg(next.toString()));
    m_visited.insert(comparable(next));
    m_currentUrl = next;
    emit m_reply->redirectAllowed();
}

void ReplyGuard::readAvailable()
{
    if (m_failure)
        return;
    m_body += m_reply->readAll();
    if (m_body.size() > m_limits.maxBodyBytes) {
        m_body.clear();
        fail(QStringLiteral("The response body is larger than %1").arg(sizeText(m_limits.maxBodyBytes)));
    }
}

void ReplyGuard::fail(const QString &reason)
{
    if (m_failure)
        return;
    m_failure = reason;
    m_stallTimer.stop();
    m_totalTimer.stop();
    qCDebug(lcCatalogue).noquote() << "GET" << m_reply->url().toDisplayString() << "stopped:" << reason;
    // Aborting finishes the reply at once, and whoever awaits it may then
    // delete it; never do that inside the reply's own signal.
    QTimer::singleShot(0, m_reply, &QNetworkReply::abort);
}

} // namespace telvora::http
