#include "catalogue/services/http_client.h"

#include "catalogue/services/content_coding.h"
#include "catalogue/services/reply_guard.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <optional>

namespace telvora::http {

QCoro::Task<Response> get(QUrl url, Limits limits)
{
    // A manager of its own gives the request a connection of its own, closed
    // when the manager goes after this call. Both go by deleteLater: the reply
    // may finish inside one of its own calls (an abort), which must not see it
    // deleted under it.
    const auto deleteLater = [](QObject *object) { object->deleteLater(); };
    std::unique_ptr<QNetworkAccessManager, decltype(deleteLater)> manager(new QNetworkAccessManager, deleteLater);
    QNetworkReply *reply = manager->get(guardedRequest(url, limits));
    auto *guard = new ReplyGuard(reply, limits);
    co_await reply;

    if (const std::optional<QString> &failure = guard->failure())
        throw HttpError(*failure);
    // Errors that the status code explains (404, 500...) are left to the caller;
    // a network failure, even after a status line arrived (a body cut off
    // before its announced length), means there is no complete response.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const bool networkFailure = error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
    if (!status.isValid() || networkFailure)
        throw HttpError(reply->errorString());

    Response response;
    response.statusCode = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    QByteArray body = guard->takeBody();
    if (const std::optional<QString> &failure = guard->failure())
        throw HttpError(*failure);
    // The network stack at times ends a reply whose connection was reset as if
    // it were whole; the announced length tells.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && body.size() < length.toLongLong())
        throw HttpError(QStringLiteral("The connection closed after %1 of %2 bytes").arg(body.size()).arg(length.toLongLong()));
    Decoded decoded = removeContentCoding(reply->rawHeader("Content-Encoding"), body, limits.maxBodyBytes);
    if (decoded.error)
        throw HttpError(*decoded.error);
    response.body = std::move(decoded.body);
    co_return response;
}

} // namespace telvora::http
