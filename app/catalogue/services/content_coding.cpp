/*
 * Undoes a response's Content-Encoding in memory: the header's value picks the way, and zlib
 * inflates the gzip and deflate forms block by block under a size limit. A failure comes back as
 * text in the error member with an empty body, and the caller decides what to throw.
 */
#include "catalogue/services/content_coding.h"

#include <zlib.h>

namespace telvora::http {

namespace {

// Uses the largest unit that divides the size evenly: 67108864 gives "64 MiB", 2048 gives "2 KiB"
// and 1536 stays "1536 bytes".
QString sizeText(qint64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
        : bytes % 1024 == 0           ? QStringLiteral("%1 KiB").arg(bytes / 1024)
                                      : QStringLiteral("%1 bytes").arg(bytes);
}

// windowBits as zlib takes them: 16 + 15 for a gzip wrapper, 15 for a zlib one.
Decoded inflateAll(const QByteArray &body, int windowBits, qint64 maxBytes, const char *name)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return {{}, QStringLiteral("The %1 body cannot be inflated").arg(QLatin1String(name))};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.constData()));
    stream.avail_in = uInt(body.size());
    QByteArray out;
    char buffer[16 * 1024];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Checked after each block, so a small body that expands enormously collects at most 16
        // KiB beyond the limit before it is refused.
        if (out.size() > maxBytes) {
            inflateEnd(&stream);
            return {{}, QStringLiteral("The response body is larger than %1 once inflated").arg(sizeText(maxBytes))};
        }
        // Space left in the buffer shows that zlib has nothing more to give for this input. A full
        // buffer may hide pending output, so then the loop goes round again.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break; // all input used up, the stream not ended
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {{}, QStringLiteral("The %1 body is damaged or cut short").arg(QLatin1String(name))};
    return {out, std::nullopt};
}

} // namespace

Decoded removeContentCoding(const QByteArray &coding, const QByteArray &body, qint64 maxBytes)
{
    const QByteArray name = coding.trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return {body, std::nullopt};
    if (name == "gzip" || name == "x-gzip")
        return inflateAll(body, 16 + MAX_WBITS, maxBytes, "gzip");
    if (name == "deflate") {
        // Servers send either the zlib wrapper the name stands for or a raw stream.
        Decoded wrapped = inflateAll(body, MAX_WBITS, maxBytes, "deflate");
        // A raw stream normally fails the wrapper's header check; negative window bits tell zlib
        // to expect no wrapper.
        return wrapped.error ? inflateAll(body, -MAX_WBITS, maxBytes, "deflate") : wrapped;
    }
    return {{}, QStringLiteral("The response is in an unsupported Content-Encoding: %1").arg(QString::fromLatin1(coding))};
}

} // namespace telvora::http
