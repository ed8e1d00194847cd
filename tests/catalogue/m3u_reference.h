/*
 * Turns playlist text into plain string entries that a test can compare field by field with the
 * real parser's channels. parse() drives the rest: lines() cuts the text, trim() cleans each
 * piece, attributes() collects the key="value" pairs of an info line and find() looks one up.
 * Nothing is shared between calls except constant patterns, and each result owns its strings.
 */
#pragma once

// A slow, literal reading of the playlist rules, written with regular
// expressions: the oracle that the single-pass parser is checked against.

#include <QList>
#include <algorithm>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace reference {

using Attributes = QList<QPair<QString, QString>>; // in order of first insertion

// The defaulted == compares all five strings exactly, so a difference in case or in a single blank
// counts.
struct Entry {
    QString id;
    QString name;
    QString logoUrl;
    QString streamUrl;
    QString category;
    bool operator==(const Entry &) const = default;
};

inline QString trim(const QString &text)
{
    static const QString space = QStringLiteral(
        "[\\x{9}-\\x{D}\\x{20}\\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]");
    // Two alternatives, one anchored at each end; remove() drops every match, so one call clears
    // both ends, leaves inner blanks alone and turns all-blank text into an empty string.
    static const QRegularExpression ends(QStringLiteral("^") + space + QStringLiteral("+|") + space + QStringLiteral("+$"));
    QString result = text;
    return result.remove(ends);
}

inline QStringList lines(const QString &content)
{
    // "\r\n" must stand first in the alternation: with "\r" ahead of it, a Windows line end would
    // split twice and add an empty line.
    static const QRegularExpression terminator(QStringLiteral("\r\n|\r|\n"));
    if (content.isEmpty())
        return {};
    QStringList result = content.split(terminator);
    // split() leaves an empty item after a final line end; only that one is dropped, so "a\n"
    // gives one line and "a\n\n" gives "a" and an empty line.
    if (content.endsWith(u'\n') || content.endsWith(u'\r'))
        result.removeLast();
    return result;
}

inline Attributes attributes(const QString &line)
{
    // The quote must follow the equals sign directly, and a value may be empty but runs to the
    // next quote, commas included.
    static const QRegularExpression pattern(QStringLiteral("([a-zA-Z0-9-]+)=\"([^\"]*)\""));
    Attributes result;
    for (auto it = pattern.globalMatch(line); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        auto existing = std::find_if(result.begin(), result.end(),
                                     [&](const auto &pair) { return pair.first == match.captured(1); });
        // A repeated key keeps its first position but takes the last value: a="1" b="2" a="3"
        // gives a=3, b=2.
        if (existing != result.end())
            existing->second = match.captured(2);
        else
            result.append({match.captured(1), match.captured(2)});
    }
    return result;
}

// Returns a pointer into the list, valid while the list lives, so that callers can tell an empty
// value from a missing key (null).
inline const QString *find(const Attributes &attributes, const QString &name)
{
    for (const auto &pair : attributes)
        if (pair.first == name)
            return &pair.second;
    return nullptr;
}

inline QList<Entry> parse(const QString &content)
{
    const QStringList all = lines(content);
    QList<Entry> result;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString line = trim(all[i]);
        if (!line.startsWith(QLatin1String("#EXTINF:")))
            continue;
        const Attributes attrs = attributes(line);
        // The last comma decides, even one inside quotes: with group-title="A,B" and no later
        // comma, the name is B and the closing quote.
        const qsizetype comma = line.lastIndexOf(u',');
        const QString name = comma < 0 ? QStringLiteral("Unknown Channel") : trim(line.mid(comma + 1));
        if (name.toLower().contains(QLatin1String("janam")))
            continue;
        // The entry's option lines come between it and its address.
        static const QRegularExpression option(QStringLiteral("^(#EXTVLCOPT:|#KODIPROP:|#EXTHTTP:)"));
        // Looks ahead without moving i, so a line rejected as an address is still read by the
        // outer loop; an #EXTINF: line found there starts its own entry.
        qsizetype next = i + 1;
        while (next < all.size() && option.match(trim(all[next])).hasMatch())
            ++next;
        if (next >= all.size())
            continue;
        const QString addressLine = trim(all[next]);
        // A "|" starts the request headers that follow the address.
        const QString url = trim(addressLine.section(u'|', 0, 0));
        // An address line that starts with "|" leaves nothing before the bar and drops the entry,
        // as a blank line or a tag does.
        if (url.isEmpty() || addressLine.startsWith(u'#'))
            continue;
        Entry entry;
        const QString *id = find(attrs, QStringLiteral("tvg-id"));
        entry.id = id ? *id : QString(name).replace(u' ', u'_').toLower();
        entry.name = trim(name);
        const QString *logo = find(attrs, QStringLiteral("tvg-logo"));
        entry.logoUrl = logo ? *logo : QString();
        entry.streamUrl = url;
        const QString *group = find(attrs, QStringLiteral("group-title"));
        entry.category = group ? *group : QStringLiteral("General");
        result.append(entry);
    }
    return result;
}

} // namespace reference
