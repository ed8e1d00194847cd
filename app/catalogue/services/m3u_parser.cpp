#include "catalogue/services/m3u_parser.h"

#include "catalogue/services/m3u_options.h"
#include "catalogue/utils/whitespace.h"

#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace telvora::m3u {

namespace {

constexpr QStringView entryTag = u"#EXTINF:";

// The first CR or LF in [p, end), or end. Eight characters at a time where the
// processor allows: finding line ends is most of the work of a pass.
const char16_t *findLineBreak(const char16_t *p, const char16_t *end)
{
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; end - p >= 8; p += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf));
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits)))
            return p + std::countr_zero(mask) / 2; // two mask bits per character
    }
#endif
    while (p < end && *p != u'\n' && *p != u'\r')
        ++p;
    return p;
}

// Walks the lines of a text one by one. A line ends at LF, CRLF or a lone CR;
// a terminator at the very end gives no extra empty line.
class LineReader {
public:
    explicit LineReader(QStringView text) : m_pos(text.utf16()), m_end(m_pos + text.size()) {}

    std::optional<QStringView> next()
    {
        if (m_pos == m_end)
            return std::nullopt;
        const char16_t *begin = m_pos;
        const char16_t *p = findLineBreak(begin, m_end);
        const QStringView line(begin, p);
        if (p < m_end && *p == u'\r' && p + 1 < m_end && p[1] == u'\n')
            ++p;
        m_pos = p < m_end ? p + 1 : p;
        return line;
    }

private:
    const char16_t *m_pos;
    const char16_t *m_end;
};

constexpr bool isAttributeNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether the name, lower-cased, contains "janam". No code point outside ASCII
// lower-cases to j, a, n or m, so comparing ASCII letters regardless of case is
// the same test without building a lower-case copy.
bool isExcludedName(QStringView name)
{
    constexpr QStringView word = u"janam";
    for (qsizetype start = 0; start + word.size() <= name.size(); ++start) {
        qsizetype k = 0;
        while (k < word.size() && asciiLower(name[start + k].unicode()) == word[k].unicode())
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

} // namespace

void collectAttributes(QStringView line, M3uAttributes &attributes)
{
    // A match of ([a-zA-Z0-9-]+)="([^"]*)" that starts inside a run of name
    // characters ends that run at the same place, so only the start of each run
    // needs trying: the run must be followed by =" and a closing quote. Without
    // a closing quote no later match can exist either.
    const qsizetype size = line.size();
    qsizetype pos = 0;
    while (pos < size) {
        if (!isAttributeNameChar(line[pos].unicode())) {
            ++pos;
            continue;
        }
        const qsizetype nameStart = pos;
        while (pos < size && isAttributeNameChar(line[pos].unicode()))
            ++pos;
        const qsizetype nameEnd = pos;
        if (pos + 1 >= size || line[pos] != u'=' || line[pos + 1] != u'"')
            continue;
        const qsizetype valueStart = pos + 2;
        const qsizetype closingQuote = line.indexOf(u'"', valueStart);
        if (closingQuote < 0)
            return;
        attributes.set(line.sliced(nameStart, nameEnd - nameStart),
                       line.sliced(valueStart, closingQuote - valueStart));
        pos = closingQuote + 1;
    }
}

QStringView displayName(QStringView line)
{
    const qsizetype comma = line.lastIndexOf(u',');
    if (comma < 0)
        return u"Unknown Channel";
    return trimWhitespace(line.sliced(comma + 1));
}

QList<Channel> parseM3u(const QString &content)
{
    QList<Channel> channels;
    M3uAttributes attributes;
    QList<QStringView> optionLines;
    LineReader lines(content);
    // Each line is read once: the line after an entry (past its option lines)
    // is both that entry's address and the next line examined, where an
    // address is passed over. Option lines would be passed over there too, so
    // they are not examined again.
    std::optional<QStringView> line = lines.next();
    while (line) {
        std::optional<QStringView> following = lines.next();
        const QStringView entry = trimWhitespace(*line);
        if (entry.startsWith(entryTag)) {
            optionLines.clear();
            while (following && isOptionLine(trimWhitespace(*following))) {
                optionLines.append(trimWhitespace(*following));
                following = lines.next();
            }
            const QStringView name = displayName(entry);
            const QStringView addressLine = following ? trimWhitespace(*following) : QStringView();
            const QStringView url = addressOf(addressLine);
            if (!isExcludedName(name) && !url.isEmpty() && !addressLine.startsWith(u'#')) {
                attributes.clear();
                collectAttributes(entry, attributes);
                StreamOptions options;
                if (hasStreamOptions(attributes, addressLine, optionLines.size()))
                    options = readStreamOptions(attributes, optionLines, addressLine);
                channels.append(Channel::fromM3uEntry(attributes, name, url, content, std::move(options)));
            }
        }
        line = following;
    }
    return channels;
}

} // namespace telvora::m3u
