#pragma once

#include "errors/telvora_error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QCoroTask>
#include <chrono>

namespace telvora::http {

// A failure of the HTTP client itself: no connection, a refused or broken
// connection, a body cut off before its announced end, a request cut off by
// one of its Limits, or a body that is not valid in the charset it was sent in.
class HttpError : public TelvoraError {
public:
    using TelvoraError::TelvoraError;
};

struct Response {
    int statusCode = 0;
    QByteArray contentType; // the Content-Type header as sent, empty when absent
    QByteArray body;
};

// The bounds of one request, so that a silent, slow or hostile server cannot
// keep it waiting forever or fill the memory.
struct Limits {
    // No byte (headers or body) for this long: the request fails.
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
    // The whole request, redirects included, takes longer: it fails, however
    // steadily the bytes come.
    std::chrono::milliseconds totalTimeout = std::chrono::minutes(5);
    // A body larger than this fails, by its Content-Length before it is
    // downloaded, or as soon as the bytes received pass it.
    qint64 maxBodyBytes = 64 * 1024 * 1024;
    // Redirects followed, to the same scheme or from http up to https; one
    // more (a loop ends there) or one from https down to http fails.
    int maxRedirects = 5;
};

// One GET of the address, without headers of our own, on a connection of its
// own that is closed afterwards, within the limits. Gives the final response
// whatever its status; throws HttpError when there is no complete response.
QCoro::Task<Response> get(QUrl url, Limits limits = {});

// The body as text, by the charset of the Content-Type:
// - a known charset (UTF-8, UTF-16/32, ISO-8859-1, US-ASCII): that encoding,
//   and bytes that are invalid in it are an HttpError;
// - application/json without a charset: UTF-8, invalid bytes an HttpError;
// - no charset, or one that names no known encoding: UTF-8 when the bytes are
//   valid UTF-8 (playlists are UTF-8 but usually served without a charset),
//   else ISO-8859-1, which accepts any bytes.
QString bodyText(const Response &response);

} // namespace telvora::http
