// The playlist rules case by case, and input that must neither crash nor hang.

#include "m3u_reference.h"
#include "catalogue/services/m3u_parser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace telvora;

namespace {

// One channel as "id|name|logoUrl|streamUrl|category".
QStringList describe(const QList<Channel> &channels)
{
    QStringList out;
    for (const Channel &c : channels) {
        QString line = QStringList{c.id().toString(), c.name().toString(), c.logoUrl().toString(),
                                   c.streamUrl().toString(), c.category().toString()}.join(u'|');
        // A parsed channel must have neither address. One that does gets a sixth part that no
        // expected line contains, so the comparison fails.
        if (c.fallbackUrl() || c.bannerUrl())
            line += QStringLiteral("|unexpected fallback or banner");
        out << line;
    }
    return out;
}

// The reference reading's entries in the same form.
QStringList describe(const QList<reference::Entry> &entries)
{
    // Same field order and separator as above, so binaryGarbage can compare the two readings as
    // plain string lists.
    QStringList out;
    for (const reference::Entry &e : entries)
        out << QStringList{e.id, e.name, e.logoUrl, e.streamUrl, e.category}.join(u'|');
    return out;
}

} // namespace

// Qt Test runs a slot once, or once per row if a slot of the same name ending in _data fills a
// table for it. A failing row does not stop the rows after it.
class ParserTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a playlist with the channels it must yield, in playlist order. An empty list
    // means that nothing may come out.
    void rules_data()
    {
        QTest::addColumn<QString>("playlist");
        QTest::addColumn<QStringList>("expected");

        // There is no line end here, so that a row can add LF, CRLF or a lone CR itself.
        const QString entry = QStringLiteral(
            "#EXTINF:-1 tvg-id=\"ManoramaNews.in\" tvg-logo=\"http://l/m.png\" group-title=\"News\",Manorama News");
        // Shared by the first seven rows: line ends, blanks and stray lines around the entry must
        // not change a field of the channel.
        const QStringList manorama{QStringLiteral("ManoramaNews.in|Manorama News|http://l/m.png|http://s/m.m3u8|News")};
        QTest::newRow("entry with attributes") << "#EXTM3U\n" + entry + "\nhttp://s/m.m3u8\n" << manorama;
        QTest::newRow("CRLF lines") << "#EXTM3U\r\n" + entry + "\r\nhttp://s/m.m3u8\r\n" << manorama;
        // The address is also the last line and has no line end, which must not cost the entry its
        // address.
        QTest::newRow("lone CR ends a line") << "#EXTM3U\r" + entry + "\rhttp://s/m.m3u8" << manorama;
        QTest::newRow("blanks and tabs before the tag") << " \t" + entry + "\nhttp://s/m.m3u8" << manorama;
        QTest::newRow("BOM before the tag") << QChar(0xFEFF) + entry + "\nhttp://s/m.m3u8" << manorama;
        // U+00A0, U+3000 and U+FEFF lie outside ASCII, so trimming just spaces and tabs would
        // leave them in the address.
        QTest::newRow("address trimmed of Unicode blanks")
            << entry + "\n" + QChar(0xA0) + " \thttp://s/m.m3u8" + QChar(0x3000) + QChar(0xFEFF) << manorama;
        // An address counts only while an entry waits for one: the first stray comes before the
        // entry, the second after its address has been taken.
        QTest::newRow("stray addresses and other directives passed over")
            << "http://stray\n#EXTGRP:x\n\n" + entry + "\nhttp://s/m.m3u8\nhttp://stray2\n" << manorama;

        QTest::newRow("empty text") << QString() << QStringList();
        QTest::newRow("lower-case tag not recognised") << "#extinf:-1,A\nhttp://a" << QStringList();
        QTest::newRow("directive after the entry drops it")
            << "#EXTINF:-1,A\n#EXTGRP:News\nhttp://a\n" << QStringList();
        // Skipping option lines must not extend to other directives: the entry still waits after
        // the option line, and #EXTGRP then ends it.
        QTest::newRow("directive after option lines drops it")
            << "#EXTINF:-1,A\n#EXTVLCOPT:http-referrer=x\n#EXTGRP:News\nhttp://a\n" << QStringList();
        // Option lines are also recognised after a leading blank and with CRLF. The id comes from
        // the name, A giving a, and the category falls back to General.
        QTest::newRow("option lines between the entry and its address")
            << "#EXTINF:-1,A\n#EXTVLCOPT:http-referrer=x\n #KODIPROP:a=b\r\n#EXTHTTP:{}\nhttp://a\n"
            << QStringList{"a|A||http://a|General"};
        QTest::newRow("option lines then the last line: dropped") << "#EXTINF:-1,A\n#EXTVLCOPT:x\n" << QStringList();
        // The second tag must not be consumed as A's address. It drops A and opens an entry of its
        // own.
        QTest::newRow("option lines then an entry: only the second")
            << "#EXTINF:-1,A\n#EXTVLCOPT:x\n#EXTINF:-1,B\nhttp://b" << QStringList{"b|B||http://b|General"};
        QTest::newRow("option tags are case-sensitive")
            << "#EXTINF:-1,A\n#extvlcopt:x\nhttp://a" << QStringList();
        // The blank before the bar has to go too, so the address is trimmed after the cut, not
        // just before it.
        QTest::newRow("address without its | suffix")
            << "#EXTINF:-1,A\nhttp://a/s.m3u8 |User-Agent=x" << QStringList{"a|A||http://a/s.m3u8|General"};
        QTest::newRow("empty address before | drops the entry") << "#EXTINF:-1,A\n |User-Agent=x" << QStringList();
        QTest::newRow("entry on the last line dropped") << "#EXTINF:-1,A" << QStringList();
        QTest::newRow("entry on the last line before a final LF dropped") << "#EXTINF:-1,A\n" << QStringList();
        // The line of blanks takes the address's place and is empty once trimmed. The search does
        // not go on to the line below.
        QTest::newRow("blank line after the entry drops it") << "#EXTINF:-1,A\n \t\nhttp://a" << QStringList();
        QTest::newRow("janam in the name, any case") << "#EXTINF:-1,JaNaM TV\nhttp://a" << QStringList();
        QTest::newRow("janam inside a word of the name") << "#EXTINF:-1,Kaijanamx\nhttp://a" << QStringList();
        // The filter looks at the display name alone, so this id passes and is kept.
        QTest::newRow("janam only in an attribute")
            << "#EXTINF:-1 tvg-id=\"janam\",Other\nhttp://a" << QStringList{"janam|Other||http://a|General"};

        // The missing name is replaced before the id is derived from it, in lower case and with an
        // underscore for the blank.
        QTest::newRow("no comma: Unknown Channel")
            << "#EXTINF:-1 tvg-logo=\"x\"\nhttp://a" << QStringList{"unknown_channel|Unknown Channel|x|http://a|General"};
        // The name starts after the last comma, quoted or not, so One is lost while the category
        // keeps its own comma.
        QTest::newRow("text after the last comma, trimmed")
            << "#EXTINF:-1 group-title=\"A,B\",One,  Two  \nhttp://a" << QStringList{"two|Two||http://a|A,B"};
        // A comma with nothing after it gives an empty name, not a missing one: Unknown Channel
        // does not step in, and the derived id is empty too.
        QTest::newRow("empty name") << "#EXTINF:-1,\nhttp://a" << QStringList{"|||http://a|General"};
        // Attributes are looked for on the whole line, the name included. The text also stays in
        // the name, and so in the id made from it.
        QTest::newRow("attribute inside the display name")
            << "#EXTINF:-1,Name group-title=\"Music\"\nhttp://a"
            << QStringList{"name_group-title=\"music\"|Name group-title=\"Music\"||http://a|Music"};
        QTest::newRow("repeated attribute keeps the last value")
            << "#EXTINF:-1 tvg-id=\"a\" tvg-id=\"b\",X\nhttp://a" << QStringList{"b|X||http://a|General"};
        QTest::newRow("attribute names are case-sensitive")
            << "#EXTINF:-1 TVG-ID=\"a\" Group-Title=\"G\",X Y\nhttp://a" << QStringList{"x_y|X Y||http://a|General"};
        // Defaults replace an absent attribute, not an empty one: the id does not become x, nor
        // the category General.
        QTest::newRow("empty values kept, no defaults")
            << "#EXTINF:-1 tvg-id=\"\" group-title=\"\" tvg-logo=\"\",X\nhttp://a" << QStringList{"|X||http://a|"};
        QTest::newRow("values not trimmed")
            << "#EXTINF:-1 group-title=\" News \",X\nhttp://a" << QStringList{"x|X||http://a| News "};
        QTest::newRow("entry followed by an entry: only the second")
            << "#EXTINF:-1,A\n#EXTINF:-1,B\nhttp://b" << QStringList{"b|B||http://b|General"};
        QTest::newRow("duplicates kept")
            << "#EXTINF:-1,A\nhttp://a\n#EXTINF:-1,A\nhttp://a" << QStringList{"a|A||http://a|General", "a|A||http://a|General"};
        // Lower-casing has to reach beyond ASCII, Ä giving ä, while letters without case pass
        // unchanged.
        QTest::newRow("non-ASCII names")
            << QStringLiteral("#EXTINF:-1,മനോരമ Ä\nhttp://a") << QStringList{QStringLiteral("മനോരമ_ä|മനോരമ Ä||http://a|General")};
    }

    void rules()
    {
        QFETCH(QString, playlist);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(m3u::parseM3u(playlist)), expected);
    }

    // The request headers and DRM mark each form of option gives: headers as
    // "Name=value" in the order User-Agent, Referer, Origin, then "drm=system".
    void streamOptions_data()
    {
        // A text may hold two entries; a "|" in the expected list marks where the second channel
        // begins.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("expected");
        const QString ua = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64)");

        QTest::newRow("none") << "#EXTINF:-1,A\nhttp://a" << QStringList();
        QTest::newRow("VLC user agent") << "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=" + ua + "\nhttp://a"
                                        << QStringList{"User-Agent=" + ua};
        QTest::newRow("VLC value in quotes") << "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=\"Dalvik/2.1.0 (Linux;)\"\nhttp://a"
                                             << QStringList{"User-Agent=Dalvik/2.1.0 (Linux;)"};
        // Both spellings lead to the one header name Referer. B lists no Origin, so options must
        // not carry over from A.
        QTest::newRow("VLC referrer, both spellings, and origin")
            << "#EXTINF:-1,A\n#EXTVLCOPT:http-referrer=https://r/\n#EXTVLCOPT:http-origin=https://o\nhttp://a\n"
               "#EXTINF:-1,B\n#EXTVLCOPT:http-referer=https://r2/\nhttp://b"
            << QStringList{"Referer=https://r/", "Origin=https://o", "|", "Referer=https://r2/"};
        // The value after stream_headers= is itself a list of name=value pairs joined by &, and
        // A%20B%2FC in it decodes to "A B/C".
        QTest::newRow("Kodi stream headers, percent-encoded")
            << "#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.stream_headers=User-Agent=A%20B%2FC&Referer=https%3A%2F%2Fr%2F\nhttp://a"
            << QStringList{"User-Agent=A B/C", "Referer=https://r/"};
        // The JSON escape stands for the letter A, hence UA. Cookie is not one of the three
        // headers kept, and this Origin is a number rather than a string, so both are left out.
        QTest::newRow("EXTHTTP JSON, names in any case")
            << "#EXTINF:-1,A\n#EXTHTTP:{\"user-agent\":\"U\\u0041\",\"Referer\":\"https://r/\",\"Cookie\":\"c=1\",\"Origin\":5}\nhttp://a"
            << QStringList{"User-Agent=UA", "Referer=https://r/"};
        QTest::newRow("EXTHTTP that is not a JSON object") << "#EXTINF:-1,A\n#EXTHTTP:[\"User-Agent\"]\nhttp://a" << QStringList();
        QTest::newRow("attributes on the entry line")
            << "#EXTINF:-1 http-user-agent=\"U\" http-referrer=\"https://r/\",A\nhttp://a"
            << QStringList{"User-Agent=U", "Referer=https://r/"};
        QTest::newRow("| suffix with one header") << "#EXTINF:-1,A\nhttp://a|Referer=https://r/" << QStringList{"Referer=https://r/"};
        QTest::newRow("| suffix with two headers, encoded")
            << "#EXTINF:-1,A\nhttp://a|user-agent=U%20V&Referer=https://r/%3Fq%3D1"
            << QStringList{"User-Agent=U V", "Referer=https://r/?q=1"};
        // Here "second" replaces the attribute's "first", and the suffix replaces the Referer from
        // the JSON. Origin stays, because nothing later names it.
        QTest::newRow("several forms: later ones override")
            << "#EXTINF:-1 http-user-agent=\"first\" http-origin=\"https://o\",A\n#EXTVLCOPT:http-user-agent=second\n"
               "#EXTHTTP:{\"Referer\":\"https://json/\"}\nhttp://a|Referer=https://suffix/"
            << QStringList{"User-Agent=second", "Referer=https://suffix/", "Origin=https://o"};
        QTest::newRow("unknown options and names ignored")
            << "#EXTINF:-1,A\n#EXTVLCOPT:network-caching=1000\n#EXTVLCOPT:http-cookie=c\n"
               "#KODIPROP:inputstream.adaptive.manifest_type=hls\nhttp://a|Cookie=c&Authorization=x&X-Forwarded-For=1.2.3.4"
            << QStringList();
        // Both channels survive without headers, and the single "|" stands for the second. The
        // check must see decoded values, or %0D%0A would slip past it.
        QTest::newRow("CR, LF and NUL refused, encoded or not")
            << "#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.stream_headers=Referer=https://r/%0D%0AX-Injected:%20yes\n"
               "#EXTHTTP:{\"User-Agent\":\"U\\r\\nX-Injected: yes\",\"Origin\":\"o\\u0000\"}\nhttp://a|Origin=x%0Ay\n"
               "#EXTINF:-1,B\nhttp://b|Referer=%00"
            << QStringList{"|"};
        QTest::newRow("a refused value leaves the earlier one")
            << "#EXTINF:-1,A\n#EXTVLCOPT:http-referrer=https://r/\nhttp://a|Referer=x%0D%0Ay" << QStringList{"Referer=https://r/"};
        // The limit is inclusive: maxValueLength characters pass, one more does not, and the
        // refusal leaves the other header alone.
        QTest::newRow("overlong value refused")
            << "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=" + QString(StreamOptions::maxValueLength + 1, u'u') + "\n"
               "#EXTVLCOPT:http-referrer=" + QString(StreamOptions::maxValueLength, u'r') + "\nhttp://a"
            << QStringList{"Referer=" + QString(StreamOptions::maxValueLength, u'r')};
        QTest::newRow("DRM license type") << "#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.license_type=com.widevine.alpha\n"
                                             "#KODIPROP:inputstream.adaptive.license_key=https://lic/\nhttp://a"
                                          << QStringList{"drm=com.widevine.alpha"};
        // A key without a type still marks the channel as protected, with an empty system name.
        QTest::newRow("DRM license key alone") << "#EXTINF:-1,A\n#KODIPROP:license_key=0123:4567\nhttp://a"
                                               << QStringList{"drm="};
    }

    void streamOptions()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, expected);
        QStringList actual;
        for (const Channel &channel : m3u::parseM3u(entry)) {
            if (!actual.isEmpty() || channel.streamUrl() != u"http://a")
                actual << QStringLiteral("|");
            for (const auto &[name, value] : channel.streamOptions().headers())
                actual << name + u'=' + value;
            // The flag is asked for rather than the text, since a protected channel may have an
            // empty system name.
            if (channel.streamOptions().isProtected())
                actual << QStringLiteral("drm=") + channel.streamOptions().protection();
        }
        QCOMPARE(actual, expected);
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::newRow("after the last comma") << "#EXTINF:-1 a=\"x,y\",First, Second" << "Second";
        QTest::newRow("no comma") << "#EXTINF:-1" << "Unknown Channel";
        QTest::newRow("trailing comma") << "#EXTINF:-1,A," << "";
        // U+2028 and U+205F go from the ends, while the tab inside the name stays.
        QTest::newRow("trimmed of every blank") << QStringLiteral("#EXTINF:-1,") + QChar(0x2028) + " A\tB" + QChar(0x205F) << "A\tB";
    }

    void displayName()
    {
        QFETCH(QString, line);
        QFETCH(QString, name);
        QCOMPARE(m3u::displayName(line).toString(), name);
    }

    // Channels share the playlist's characters: they must keep them alive when
    // the text they were read from is gone.
    void channelsOutliveTheirText()
    {
        // Declared outside the inner block, so that the list outlives the text.
        QList<Channel> channels;
        {
            // Gives the string a heap buffer of its own. A literal's characters last as long as
            // the program, so without this a channel pointing into released memory would go
            // unnoticed.
            QString text = QStringLiteral("#EXTINF:-1 tvg-id=\"a.in\" group-title=\"News\",Name\nhttp://s/a\n");
            text.detach();
            channels = m3u::parseM3u(text);
            text.fill(u'x'); // a writer of the old string must not change the channels either
        }
        QCOMPARE(describe(channels), QStringList{"a.in|Name||http://s/a|News"});
    }

    // Random bytes read as UTF-8 and as Latin-1: whatever comes out must be what
    // the rules say, and nothing may crash.
    void binaryGarbage()
    {
        QRandomGenerator random(42);
        QByteArray bytes(256 * 1024, Qt::Uninitialized);
        // 262,144 bytes are 65,536 four-byte numbers, so the uninitialised buffer is filled
        // completely. The tags put in next replace nine bytes with nine, which keeps the size.
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // Sprinkle entry tags so that some entries appear among the noise.
        for (int i = 0; i < 200; ++i)
            bytes.replace(random.bounded(int(bytes.size()) - 16), 9, "\n#EXTINF:");
        // Invalid UTF-8 turns into replacement characters, while Latin-1 maps each byte to one
        // character, so the two texts differ.
        for (const QString &text : {QString::fromUtf8(bytes), QString::fromLatin1(bytes)}) {
            const QStringList expected = describe(reference::parse(text));
            // Two nearly empty lists would agree without proving much, hence a minimum number of
            // entries.
            QVERIFY2(expected.size() >= 20, qPrintable(QString::number(expected.size())));
            QCOMPARE(describe(m3u::parseM3u(text)), expected);
        }
    }

    void longLines()
    {
        const qsizetype megabyte = 1024 * 1024;

        // A display name of a megabyte.
        const QString longName(megabyte, u'n');
        QList<Channel> channels = m3u::parseM3u("#EXTINF:-1 tvg-id=\"x\"," + longName + "\nhttp://a");
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels[0].name().size(), megabyte);

        // A line of about 100,000 distinct attributes, the one that counts at the end.
        QString attributes = QStringLiteral("#EXTINF:-1");
        // With five digits a piece has ten characters, its blank included, so a megabyte holds
        // about 105,000. The counter keeps the names distinct.
        for (int i = 0; attributes.size() < megabyte; ++i)
            attributes += QStringLiteral(" a%1=\"\"").arg(i);
        channels = m3u::parseM3u(attributes + " tvg-id=\"last\",X\nhttp://a");
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels[0].id(), QStringLiteral("last"));

        // Runs that look like attributes but never close, and a megabyte address.
        const QString unclosed = "#EXTINF:-1 " + QString(megabyte, u'a') + "=\"" + QString(megabyte, u'v') + ",X";
        // The quote never closes, so this line has no attribute and the category is the default. A
        // search that began afresh at each of the million letters would take quadratic time.
        channels = m3u::parseM3u(unclosed + "\n" + "http://" + QString(megabyte, u'u'));
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels[0].streamUrl().size(), megabyte + 7);
        QCOMPARE(channels[0].category(), QStringLiteral("General"));
    }
};

QTEST_GUILESS_MAIN(ParserTest)
#include "tst_catalogue_parser.moc"
