#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <stdexcept>

namespace telvora::http {

// A failure of the HTTP client itself: no connection, a refused or broken
// connection, a body cut off before its announced end, or a body that is not
// valid in the charset it was sent in. what() is the text, in UTF-8.
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString &text) : std::runtime_error(text.toUtf8().toStdString()) {}
};

struct Response {
    int statusCode = 0;
    QByteArray contentType; // the Content-Type header as sent, empty when absent
    QByteArray body;
};

// One GET of the address, without headers or a time-out of our own, on a
// connection of its own that is closed afterwards. Redirects are followed as
// the network stack does by default. Gives the final response whatever its
// status; throws HttpError when there is no complete response.
QCoro::Task<Response> get(QUrl url);

// The body as text, by the charset of the Content-Type:
// - a known charset (UTF-8, UTF-16/32, ISO-8859-1, US-ASCII): that encoding,
//   and bytes that are invalid in it are an HttpError;
// - application/json without a charset: UTF-8, invalid bytes an HttpError;
// - no charset, or one that names no known encoding: UTF-8 when the bytes are
//   valid UTF-8 (playlists are UTF-8 but usually served without a charset),
//   else ISO-8859-1, which accepts any bytes.
QString bodyText(const Response &response);

} // namespace telvora::http
