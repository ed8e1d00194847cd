/*
 * Produces text in two styles from a generator the caller supplies: soup() strings arbitrary
 * pieces together, while playlist() builds entry after entry and mixes soup into some of them.
 * Both draw only from that generator, so the same seed gives the same text as long as the pieces
 * and the order of the draws stay unchanged.
 */
#pragma once

// Random playlist text for differential tests: lines built from the pieces the
// rules care about (tags, attribute syntax, commas, every kind of line end and
// blank, "janam" in mixed case, characters whose lower case is unusual).

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace random_playlist {

inline const QStringList &pieces()
{
    // Some pieces are near misses on purpose: U+200B, U+180E and U+001C look like blanks but are
    // not in the set that reference::trim strips, and "jan" and "am" form the filtered word only
    // when they land side by side.
    static const QStringList all = {
        QStringLiteral("#EXTINF:"), QStringLiteral("#EXTINF:-1 "), QStringLiteral("#extinf:"),
        QStringLiteral("#EXTM3U"), QStringLiteral("#EXTVLCOPT:http-referrer=x"), QStringLiteral("#"),
        QStringLiteral("tvg-id"), QStringLiteral("tvg-logo"), QStringLiteral("group-title"),
        QStringLiteral("tvg-id=\""), QStringLiteral("group-title=\"News\""), QStringLiteral("x=\"y\""),
        QStringLiteral("=\""), QStringLiteral("="), QStringLiteral("\""), QStringLiteral("\"\""),
        QStringLiteral(","), QStringLiteral(",,"), QStringLiteral("-"), QStringLiteral("a"), QStringLiteral("Z"),
        QStringLiteral("9"), QStringLiteral("_"), QStringLiteral(":"), QStringLiteral("'"),
        QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\v"), QStringLiteral("\f"),
        QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"), QStringLiteral("\n\r"),
        QStringLiteral("janam"), QStringLiteral("JaNaM"), QStringLiteral("jan"), QStringLiteral("am"),
        QStringLiteral("http://h/s.m3u8"), QStringLiteral("Safari TV"), QStringLiteral("News"),
        QString(QChar(0x85)), QString(QChar(0xA0)), QString(QChar(0x1680)), QString(QChar(0x2000)),
        QString(QChar(0x200A)), QString(QChar(0x200B)), QString(QChar(0x2028)), QString(QChar(0x2029)),
        QString(QChar(0x202F)), QString(QChar(0x205F)), QString(QChar(0x3000)), QString(QChar(0xFEFF)),
        QString(QChar(0x180E)), QString(QChar(0x1C)), QString(QChar(0x00)),
        QStringLiteral("ä"), QStringLiteral("മലയാളം"), QString(QChar(0x0130)) /* İ */,
        QString(QChar(0x212A)) /* Kelvin sign */, QString(QChar(0x017F)) /* long s */,
        QString(QChar(0xFF2A)) /* fullwidth J */, QStringLiteral("\U0001F600"),
    };
    return all;
}

// A text of up to maxPieces random pieces.
inline QString soup(QRandomGenerator &random, int maxPieces)
{
    const QStringList &all = pieces();
    QString text;
    // bounded() excludes its upper limit, so the plus 1 makes maxPieces itself possible; 0 gives
    // an empty text.
    const int count = random.bounded(maxPieces + 1);
    for (int i = 0; i < count; ++i)
        text += all[random.bounded(int(all.size()))];
    return text;
}

// A playlist of mostly well-formed entries with random damage here and there.
inline QString playlist(QRandomGenerator &random, int entries)
{
    static const QStringList ends = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    QString text = QStringLiteral("#EXTM3U\n");
    for (int i = 0; i < entries; ++i) {
        // The line end is drawn per entry, so one playlist can mix all three kinds.
        const QString &end = ends[random.bounded(int(ends.size()))];
        QString entry = QStringLiteral("#EXTINF:-1");
        // Three entries in four get an id, drawn from only five values (ch0 to ch4), so duplicate
        // ids are common in longer playlists.
        if (random.bounded(4))
            entry += QStringLiteral(" tvg-id=\"ch%1\"").arg(random.bounded(5));
        if (random.bounded(2))
            entry += QStringLiteral(" tvg-logo=\"http://l/%1.png\"").arg(i);
        // Quotes are removed so that the soup cannot close the value early; commas and line ends
        // may stay and can still break the entry.
        if (random.bounded(3))
            entry += QStringLiteral(" group-title=\"%1\"").arg(soup(random, 2).remove(u'"'));
        // One entry in three gets unfiltered soup among its attributes, which may open a quote,
        // add a comma or end the line too soon.
        if (random.bounded(3) == 0)
            entry += soup(random, 4);
        // The numbered suffix keeps names apart even when the soup is empty; a comma in the soup
        // moves the start of the name, since the last one counts.
        entry += u',' + soup(random, 3) + QStringLiteral(" Channel %1").arg(i);
        text += entry + end;
        // One entry in six gets an option line, which readers must skip, and one in six a line of
        // soup that can take the place of the address; the other four cases add nothing.
        switch (random.bounded(6)) {
        case 0: text += QStringLiteral("#EXTVLCOPT:http-user-agent=x") + end; break;
        case 1: text += soup(random, 3) + end; break;
        default: break;
        }
        text += QStringLiteral("http://s/%1.m3u8").arg(i) + end;
    }
    return text;
}

} // namespace random_playlist
