/*
 * Turns a response's bytes into text by the charset and media type in its Content-Type. A
 * recognised charset is binding: bytes that break it raise HttpError. An unrecognised one goes
 * straight to the lenient UTF-8 or Latin-1 decoding, even for application/json, whose strict UTF-8
 * rule holds only when no charset is given.
 */
#include "catalogue/services/http_client.h"

#include <QList>
#include <QStringDecoder>
#include <optional>

namespace telvora::http {

namespace {

struct ContentType {
    QByteArray mediaType;              // lower case, e.g. "application/json"
    std::optional<QByteArray> charset; // as written, without quotes
};

// The header Text/Plain; Charset="UTF-8" gives text/plain and UTF-8. If charset is repeated, the
// last one wins.
ContentType parseContentType(const QByteArray &header)
{
    ContentType result;
    const QList<QByteArray> parts = header.split(';');
    result.mediaType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray &part = parts[i];
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        result.charset = value;
    }
    return result;
}

// These names are matched by hand because QStringConverter has no ASCII encoding of its own.
bool isAsciiName(const QByteArray &charset)
{
    const QByteArray name = charset.toLower();
    return name == "us-ascii" || name == "ascii" || name == "us" || name == "ansi_x3.4-1968"
        || name == "iso646-us" || name == "csascii";
}

std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes. The conversion runs when the result becomes a QString, so hasError must be asked
    // after that line.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeAscii(const QByteArray &bytes)
{
    // A char may be signed: without the cast, 0xE9 would then compare as -23 and pass for ASCII.
    for (const char byte : bytes)
        if (static_cast<unsigned char>(byte) > 0x7F)
            return std::nullopt;
    return QString::fromLatin1(bytes);
}

QString decodeUtf8OrLatin1(const QByteArray &bytes)
{
    if (std::optional<QString> text = decodeStrictly(QStringConverter::Utf8, bytes))
        return *std::move(text);
    return QString::fromLatin1(bytes);
}

QString invalidBodyText(const QByteArray &charset)
{
    return QStringLiteral("The response body is not valid %1 text").arg(QString::fromLatin1(charset));
}

} // namespace

QString bodyText(const Response &response)
{
    const ContentType type = parseContentType(response.contentType);
    if (type.charset) {
        // System stands for the machine's locale, so it is not accepted here: the same body could
        // read differently from one computer to another.
        const std::optional<QStringConverter::Encoding> encoding =
            QStringConverter::encodingForName(type.charset->constData());
        std::optional<QString> text;
        if (encoding && *encoding != QStringConverter::System)
            text = decodeStrictly(*encoding, response.body);
        else if (isAsciiName(*type.charset))
            text = decodeAscii(response.body);
        else
            return decodeUtf8OrLatin1(response.body);
        if (!text)
            throw HttpError(invalidBodyText(*type.charset));
        return *std::move(text);
    }
    if (type.mediaType == "application/json") {
        if (std::optional<QString> text = decodeStrictly(QStringConverter::Utf8, response.body))
            return *std::move(text);
        throw HttpError(invalidBodyText("UTF-8"));
    }
    return decodeUtf8OrLatin1(response.body);
}

} // namespace telvora::http
