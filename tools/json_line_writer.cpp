/*
 * Builds JSON text directly in a byte buffer and hands it to the stream when space runs out or
 * finish() is called. Callers open an object, add fields and close it; each append reserves its
 * worst case first, writes through the returned pointer, then advances m_used. A failed write is
 * remembered and reported by finish(), so the calls in between need no checks.
 */
#include "json_line_writer.h"

#include <QChar>
#include <algorithm>
#include <cstring>

namespace {

// The escape of an ASCII character that JSON does not allow as it is, written
// the way nlohmann::json writes it; returns the end of what was written.
char *writeEscape(char *out, char16_t c)
{
    *out++ = '\\';
    switch (c) {
    case u'"': *out++ = '"'; return out;
    case u'\\': *out++ = '\\'; return out;
    case u'\b': *out++ = 'b'; return out;
    case u'\f': *out++ = 'f'; return out;
    case u'\n': *out++ = 'n'; return out;
    case u'\r': *out++ = 'r'; return out;
    case u'\t': *out++ = 't'; return out;
    default: {
        static constexpr char hexDigits[] = "0123456789abcdef";
        std::memcpy(out, "u00", 3);
        out[3] = hexDigits[c >> 4];
        out[4] = hexDigits[c & 0xF];
        return out + 5;
    }
    }
}

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
}

} // namespace

JsonLineWriter::JsonLineWriter(std::FILE *out) : m_out(out), m_buffer(new char[bufferSize]) {}

void JsonLineWriter::beginObject()
{
    *reserve(1) = '{';
    ++m_used;
    // Makes appendKey() leave out the comma before the next key.
    m_firstField = true;
}

void JsonLineWriter::field(std::string_view key, QStringView value)
{
    appendKey(key);
    appendString(value);
}

void JsonLineWriter::field(std::string_view key, const QList<std::pair<QString, QString>> &members)
{
    appendKey(key);
    appendChar('{');
    for (qsizetype i = 0; i < members.size(); ++i) {
        // Commas here follow the index, because m_firstField belongs to the enclosing object. An
        // empty list gives {}.
        if (i > 0)
            appendChar(',');
        appendString(members[i].first);
        appendChar(':');
        appendString(members[i].second);
    }
    appendChar('}');
}

void JsonLineWriter::appendKey(std::string_view key)
{
    // The 4 extra bytes cover a comma, two quotes and a colon.
    char *out = reserve(key.size() + 4);
    char *const start = out;
    if (!m_firstField)
        *out++ = ',';
    *out++ = '"';
    out = std::copy(key.begin(), key.end(), out);
    *out++ = '"';
    *out++ = ':';
    m_used += out - start;
    m_firstField = false;
}

void JsonLineWriter::appendChar(char c)
{
    *reserve(1) = c;
    ++m_used;
}

void JsonLineWriter::endObject()
{
    std::memcpy(reserve(2), "}\n", 2);
    m_used += 2;
}

bool JsonLineWriter::finish()
{
    flush();
    // fflush() pushes out what stdio still holds, so a full disk may show up only here; ferror()
    // also catches earlier errors on the stream.
    if (std::fflush(m_out) != 0 || std::ferror(m_out))
        m_failed = true;
    return !m_failed;
}

char *JsonLineWriter::reserve(size_t bytes)
{
    // With 65530 bytes used of 65536, a request for 10 flushes first and then starts at offset 0.
    // The returned pointer is valid only until the next reserve().
    if (m_used + bytes > m_capacity) {
        flush();
        if (bytes > m_capacity) {
            // The old buffer was just flushed, so replacing it loses no text. The larger capacity
            // is kept for later calls.
            m_buffer.reset(new char[bytes]);
            m_capacity = bytes;
        }
    }
    return m_buffer.get() + m_used;
}

void JsonLineWriter::flush()
{
    if (m_used > 0 && std::fwrite(m_buffer.get(), 1, m_used, m_out) != m_used)
        m_failed = true;
    // The buffer is emptied even after a failed write, so that later appends still have room.
    m_used = 0;
}

// The text as a quoted JSON string in UTF-8. One UTF-16 unit takes at most six
// bytes (an escape \u00xx); a surrogate pair takes four.
void JsonLineWriter::appendString(QStringView text)
{
    // Reserving the worst case once keeps the loop free of bounds checks: 10 units reserve 62
    // bytes, quotes included.
    char *const start = reserve(6 * size_t(text.size()) + 2);
    char *out = start;
    *out++ = '"';
    const char16_t *next = text.utf16();
    const char16_t *const end = next + text.size();
    while (next < end) {
        const char16_t c = *next++;
        if (c < 0x80) {
            if (needsEscape(c))
                out = writeEscape(out, c);
            else
                *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && next < end && QChar::isLowSurrogate(*next)) {
            // The pair D83D DE00 gives U+1F600, written as F0 9F 98 80; next moves past the second
            // unit.
            const char32_t u = QChar::surrogateToUcs4(c, *next++);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else {
            *out++ = '?'; // an unpaired surrogate, written as QString::toUtf8 writes it
        }
    }
    *out++ = '"';
    // Only the bytes really written count; the rest of the reservation stays free.
    m_used += out - start;
}
