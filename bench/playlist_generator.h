/*
 * Builds the playlist text in one pass over the entry index, so the same count and seed give the
 * same bytes each time. The index alone decides which attributes, option lines and name parts an
 * entry has, while the random generator only picks their contents.
 */
#pragma once

// Playlists shaped like the public Malayalam playlist, of any size: CRLF line
// ends, tvg-id/tvg-logo/group-title attributes (some missing), player option
// lines that drop their entry, and names in Malayalam script.

#include <QByteArray>
#include <QRandomGenerator>

namespace bench {

inline QByteArray generatePlaylist(int entries, quint32 seed = 2026)
{
    static const char *const categories[] = {
        "News", "Entertainment", "Movies", "Music", "Kids", "Religious", "Sports", "Infotainment",
        "Lifestyle", "Comedy", "Documentary", "Education", "Business", "Cooking", "Travel", "Series",
        "Classic", "Regional", "Culture", "Undefined"};
    static const char *const malayalamWords[] = {
        "\xe0\xb4\xae\xe0\xb4\xb2\xe0\xb4\xaf\xe0\xb4\xbe\xe0\xb4\xb3\xe0\xb4\x82", // മലയാളം
        "\xe0\xb4\xb5\xe0\xb4\xbe\xe0\xb4\xb0\xe0\xb5\x8d\xe2\x80\x8d\xe0\xb4\xa4\xe0\xb5\x8d\xe0\xb4\xa4", // വാര്‍ത്ത
        "\xe0\xb4\x9f\xe0\xb4\xbf\xe0\xb4\xb5\xe0\xb4\xbf"}; // ടിവി
    QRandomGenerator random(seed);
    QByteArray text;
    // About 140 bytes an entry, to spare regrowth; widening before the multiplication keeps counts
    // above some 15 million from overflowing int.
    text.reserve(qsizetype(entries) * 140);
    text += "#EXTM3U x-tvg-url=\"https://iptv-org.github.io/epg/guides/in.xml\"\r\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "#EXTINF:-1";
        // Entry 0 meets each remainder test below, so it has no attributes but gets a Malayalam
        // word, "(720p)" and an option line; entry 5 lacks only its logo.
        if (i % 7 != 0)
            text += " tvg-id=\"Ch" + n + ".in\"";
        if (i % 5 != 0)
            text += " tvg-logo=\"https://i.imgur.com/" + QByteArray::number(random.generate() % 100000000, 36) + ".png\"";
        // The bound must equal the length of the categories array.
        if (i % 11 != 0)
            text += QByteArray(" group-title=\"") + categories[random.bounded(20)] + '"';
        text += ',';
        if (i % 4 == 0)
            text += QByteArray(malayalamWords[random.bounded(3)]) + ' ';
        text += "Channel " + n + (i % 3 == 0 ? " (720p)\r\n" : "\r\n");
        if (i % 13 == 0)
            text += "#EXTVLCOPT:http-user-agent=Mozilla/5.0\r\n";
        text += "https://s" + QByteArray::number(i % 9) + ".tv.in/" + n + "/index.m3u8\r\n";
    }
    return text;
}

} // namespace bench
