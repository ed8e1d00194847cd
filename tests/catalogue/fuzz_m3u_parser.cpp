// libFuzzer target: the single-pass parser on any bytes (read as UTF-8). It must
// not crash, and on inputs small enough for the regex-based reading of the rules
// it must give exactly the same channels and attributes.
//
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//   ninja -C build-fuzz fuzz_m3u_parser
//   mkdir -p /tmp/corpus
//   build-fuzz/tests/catalogue/fuzz_m3u_parser -dict=tests/catalogue/fuzz_m3u.dict /tmp/corpus tests/catalogue/fuzz_corpus
//
// The comparison costs about a millisecond an input; M3U_FUZZ_REFERENCE_LIMIT=0
// in the environment leaves it out, for long runs that look for crashes and
// sanitizer reports alone.

#include "m3u_reference.h"
#include "catalogue/services/m3u_parser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace telvora;

namespace {

size_t referenceLimit()
{
    static const size_t limit = [] {
        const char *setting = std::getenv("M3U_FUZZ_REFERENCE_LIMIT");
        return setting ? size_t(std::strtoul(setting, nullptr, 10)) : size_t(4096);
    }();
    return limit;
}

[[noreturn]] void mismatch(const char *what, const QString &input)
{
    std::fprintf(stderr, "parser and reference differ (%s) on: %s\n", what,
                 input.toUtf8().toPercentEncoding(" #=\",:/-").constData());
    std::abort();
}

void compareWithReference(const QString &text, const QList<Channel> &channels)
{
    const QList<reference::Entry> expected = reference::parse(text);
    if (expected.size() != channels.size())
        mismatch("channel count", text);
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const Channel &c = channels[i];
        const reference::Entry actual{c.id().toString(), c.name().toString(), c.logoUrl().toString(),
                                      c.streamUrl().toString(), c.category().toString()};
        if (actual != expected[i])
            mismatch("channel fields", text);
    }
    for (const QString &line : reference::lines(text)) {
        M3uAttributes attributes;
        m3u::collectAttributes(line, attributes);
        const reference::Attributes pattern = reference::attributes(line);
        if (pattern.size() != attributes.size())
            mismatch("attribute count", line);
        for (qsizetype i = 0; i < attributes.size(); ++i)
            if (attributes.at(i).first != pattern[i].first || attributes.at(i).second != pattern[i].second)
                mismatch("attribute", line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<Channel> channels = m3u::parseM3u(text);
    if (size <= referenceLimit())
        compareWithReference(text, channels);
    return 0;
}
