#pragma once

#include <QStringView>

namespace telvora {

// The whitespace that playlist text is trimmed of: the Unicode spaces and line
// separators plus the byte-order mark. All of them lie in the Basic Multilingual
// Plane, so one UTF-16 unit decides.
constexpr bool isWhitespace(char16_t c)
{
    if (c < 0x80)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    switch (c) {
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// text without its leading and trailing whitespace (see isWhitespace).
constexpr QStringView trimWhitespace(QStringView text)
{
    const char16_t *begin = text.utf16();
    const char16_t *end = begin + text.size();
    while (begin < end && isWhitespace(*begin))
        ++begin;
    while (end > begin && isWhitespace(end[-1]))
        --end;
    return QStringView(begin, end);
}

} // namespace telvora
