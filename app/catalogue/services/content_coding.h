#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace telvora::http {

// The content codings the client asks for in place of the network stack's
// own, so that it can tell a compressed body cut short from a whole one.
inline constexpr char acceptedContentCodings[] = "gzip, deflate";

// The body without its content coding (the Content-Encoding header's value):
// none or "identity" gives it as it is; "gzip", "x-gzip" and "deflate" give it
// inflated, or an error text when the compressed stream is damaged, cut short
// or inflates past `maxBytes`; any other coding is an error.
struct Decoded {
    QByteArray body;
    std::optional<QString> error;
};
Decoded removeContentCoding(const QByteArray &coding, const QByteArray &body, qint64 maxBytes);

} // namespace telvora::http
