#include "catalogue/services/reply_guard.h"

#include "catalogue/services/content_coding.h"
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

} // namespace

QNetworkRequest guardedRequest(const QUrl &url, const Limits &limits)
{
    QNetworkRequest request(url);
    // The network stack follows redirects to the same or a safer scheme (never
    // from https down to http) and counts them; a loop ends at the limit.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maxRedirects);
    // Compressed bodies reach us as sent and are inflated by us: the network
    // stack would give a stream cut short as if it were whole.
    request.setRawHeader("Accept-Encoding", acceptedContentCodings);
    return request;
}

ReplyGuard::ReplyGuard(QNetworkReply *reply, const Limits &limits)
    : QObject(reply), m_reply(reply), m_limits(limits)
{
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(limits.stallTimeout);
    connect(&m_stallTimer, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("No data received for %1").arg(durationText(m_limits.stallTimeout))); });
    m_totalTimer.setSingleShot(true);
    m_totalTimer.setInterval(limits.totalTimeout);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The transfer did not finish within %1").arg(durationText(m_limits.totalTimeout)));
    });

    // The network stack reads no further ahead than this, so that a server
    // that floods the connection cannot pile data up in it unseen by the count.
    reply->setReadBufferSize(256 * 1024);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyGuard::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyGuard::readAvailable);
    connect(reply, &QNetworkReply::downloadProgress, this, &ReplyGuard::onProgress);
    connect(reply, &QNetworkReply::redirected, this, &ReplyGuard::onProgress);
    connect(reply, &QNetworkReply::errorOccurred, this, &ReplyGuard::onError);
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

void ReplyGuard::onError(QNetworkReply::NetworkError error)
{
    // The redirect policy's refusals, in words that say which rule was broken.
    // The reply is finishing already: only the reason is kept.
    if (m_failure)
        return;
    if (error == QNetworkReply::InsecureRedirectError)
        m_failure = QStringLiteral("Refused a redirect from https to http, which is less safe");
    else if (error == QNetworkReply::TooManyRedirectsError)
        m_failure = QStringLiteral("More than %1 redirects").arg(m_limits.maxRedirects);
}

void ReplyGuard::readAvailable()
{
    if (m_failure)
        return;
    onProgress();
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
