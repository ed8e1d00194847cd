// libFuzzer target: the reading of the remote document, from the bytes of a
// response to the stream address. The first byte gives the length of a
// Content-Type header taken from the bytes after it; the rest is the body.
// Reading must never crash and may only fail with a std::exception; a body
// decoded as UTF-8 must give back its own bytes.
//
//   ninja -C build-fuzz fuzz_remote_document
//   mkdir -p /tmp/corpus
//   build-fuzz/tests/catalogue/fuzz_remote_document -dict=tests/catalogue/fuzz_document.dict \
//       /tmp/corpus tests/catalogue/fuzz_corpus_document

#include "catalogue/services/http_client.h"
#include "catalogue/services/remote_document.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace telvora;

namespace {

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "remote document reading: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t typeLength = std::min<size_t>(data[0] % 64, size - 1);
    http::Response response;
    response.statusCode = 200;
    response.contentType = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(typeLength));
    response.body = QByteArray(reinterpret_cast<const char *>(data + 1 + typeLength), qsizetype(size - 1 - typeLength));

    QString text;
    try {
        text = http::bodyText(response);
    } catch (const std::exception &) {
        return 0;
    }
    // A UTF-8 body read without a charset keeps every byte (a leading
    // byte-order mark is dropped).
    const QByteArray type = response.contentType.trimmed().toLower();
    QByteArray withoutMark = response.body;
    if (withoutMark.startsWith("\xef\xbb\xbf"))
        withoutMark.remove(0, 3);
    if ((type == "application/json" || type.isEmpty()) && isUtf8(response.body) && text.toUtf8() != withoutMark)
        fail("a UTF-8 body did not decode to its own text");

    try {
        streamUrlInDocument(text);
    } catch (const std::exception &) {
    }
    return 0;
}
