// The channel record built from a playlist entry.

#include "catalogue/models/channel_model.h"
#include "channel_fields.h"

#include <QTest>

using namespace telvora;

using AttributeList = QList<QPair<QString, QString>>;

namespace {

// Picks what sample() builds. The test table carries it as an int, and the test casts it back.
enum class Sample { FromPlaylist, EveryField, NoOptionalField };

// A channel whose record nothing else holds; a playlist channel keeps the
// text it was read from alive by itself.
Channel sample(Sample kind)
{
    switch (kind) {
    case Sample::FromPlaylist: {
        const QString playlist = QStringLiteral("#EXTINF:-1 tvg-id=\"k.in\" tvg-logo=\"http://l/k.png\",Kairali\nhttp://s/k.m3u8");
        // Returns the stretch of playlist where the text first occurs, so the fields are views
        // into the playlist itself rather than into separate literals. Each text asked for has to
        // occur in it.
        const auto part = [&](QStringView text) { return QStringView(playlist).mid(playlist.indexOf(text), text.size()); };
        M3uAttributes attributes;
        attributes.set(u"tvg-id", part(u"k.in"));
        attributes.set(u"tvg-logo", part(u"http://l/k.png"));
        // The fourth argument hands over the text that the views point into.
        return Channel::fromM3uEntry(attributes, part(u"Kairali"), part(u"http://s/k.m3u8"), playlist);
    }
    case Sample::EveryField:
        // Both optional addresses are set here, the fallback as the fifth argument and the banner
        // as the last.
        return Channel(u"fifa", u"FIFA", u"http://l/f.png", u"http://s/old.m3u8", u"http://s/fallback.m3u8", u"Sports",
                       u"http://b/f.jpg");
    case Sample::NoOptionalField:
        break;
    }
    return Channel(u"n", u"News", u"", u"http://s/n.m3u8", std::nullopt, u"News");
}

} // namespace

// Checks building, sharing, copying and QML access of a channel. Qt Test runs a slot once for each
// row of the slot with the same name plus _data, so a new case usually needs only a new row there.
class ChannelTest : public QObject {
    Q_OBJECT

private slots:
    void fromM3uEntry_data()
    {
        QTest::addColumn<AttributeList>("attributes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("expected"); // id, name, logoUrl, streamUrl, category

        // With a tvg-id present, the name plays no part in the id.
        const AttributeList all{{"tvg-id", "Asianet.in"}, {"tvg-logo", "http://l/a.png"}, {"group-title", "Movies"}};
        QTest::newRow("all attributes") << all << "Asianet" << "http://s/a.m3u8"
                                        << QStringList{"Asianet.in", "Asianet", "http://l/a.png", "http://s/a.m3u8", "Movies"};
        // "Safari TV" is lower-cased and its space becomes an underscore; a missing logo gives an
        // empty string, a missing group "General".
        QTest::newRow("no attributes: id from the name, defaults")
            << AttributeList{} << "Safari TV" << "http://s"
            << QStringList{"safari_tv", "Safari TV", "", "http://s", "General"};
        // Defaults apply to missing keys only: a key that is present with an empty value must not
        // fall back to the name or to "General".
        QTest::newRow("empty tvg-id and group-title are kept")
            << AttributeList{{"tvg-id", ""}, {"group-title", ""}} << "Safari TV" << "http://s"
            << QStringList{"", "Safari TV", "", "http://s", ""};
        // The blanks at both ends turn into underscores in the id, while the tab stays a tab; the
        // name loses its outer blanks but keeps the inner tab.
        QTest::newRow("id from the untrimmed name; only U+0020 becomes _")
            << AttributeList{} << " Kairali\tWe TV " << "http://s"
            << QStringList{"_kairali\twe_tv_", "Kairali\tWe TV", "", "http://s", "General"};
        QTest::newRow("id lower-cased beyond ASCII")
            << AttributeList{} << QStringLiteral("ÄBC ΩMEGA") << "http://s"
            << QStringList{QStringLiteral("äbc_ωmega"), QStringLiteral("ÄBC ΩMEGA"), "", "http://s", "General"};
        // The address is surrounded by a no-break space and a byte-order mark as well as plain
        // blanks, so trimming ASCII blanks alone would fail this row.
        QTest::newRow("address trimmed, attribute values not")
            << AttributeList{{"tvg-logo", " l "}, {"group-title", " News "}} << "A" << QStringLiteral("\u00a0 http://s \t\ufeff")
            << QStringList{"a", "A", " l ", "http://s", " News "};
    }

    void fromM3uEntry()
    {
        QFETCH(AttributeList, attributes);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QStringList, expected);
        M3uAttributes map;
        for (const auto &[key, value] : attributes) // views into the test data, which outlives the call
            map.set(key, value);
        const Channel channel = Channel::fromM3uEntry(map, name, url);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        QCOMPARE((QStringList{channel.id().toString(), channel.name().toString(), channel.logoUrl().toString(),
                              channel.streamUrl().toString(), channel.category().toString()}),
                 expected);
        // Holds for every row: a playlist entry supplies neither of these addresses, and they have
        // to be absent, not empty.
        QVERIFY(!channel.fallbackUrl());
        QVERIFY(!channel.bannerUrl());
    }

    void copiesShareOneRecord()
    {
        const Channel channel(u"id", u"Name", u"", u"http://s", std::nullopt, QStringLiteral("News"));
        const Channel copy = channel;
        QVERIFY(copy.sharesRecordWith(channel));
        // Sharing means the same record, not equal contents: a channel built separately from
        // identical values must report false.
        QVERIFY(!Channel(u"id", u"Name", u"", u"http://s", std::nullopt, QStringLiteral("News")).sharesRecordWith(channel));
    }

    // A copy with another stream address keeps every other field, also when
    // the original's fields are views into the playlist it was read from,
    // and stays whole after the original is gone.
    void withStreamUrlKeepsEveryOtherField_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("from a playlist") << int(Sample::FromPlaylist);
        QTest::newRow("every optional field") << int(Sample::EveryField);
        QTest::newRow("no optional field") << int(Sample::NoOptionalField);
    }

    void withStreamUrlKeepsEveryOtherField()
    {
        QFETCH(int, kind);
        // Held in an optional so that the test can destroy the original halfway through, while the
        // copy lives on.
        std::optional<Channel> original = sample(Sample(kind)); // the record's only holder
        const QVariantMap before = channelFields(*original);
        // The expectation is the original's own field map with one value replaced, so a property
        // added to Channel later is checked without a change here.
        QVariantMap expected = before;
        expected.insert(QStringLiteral("streamUrl"), QStringLiteral("https://live/new.m3u8"));

        const Channel copy = original->withStreamUrl(QStringLiteral("https://live/new.m3u8"));
        // Making the copy must leave the original as it was, its old stream address included.
        QCOMPARE(channelFields(*original), before);
        // The original goes before the copy is read, so the comparison below relies on what the
        // copy itself keeps alive.
        original.reset();
        QCOMPARE(channelFields(copy), expected);
    }

    void qmlSeesFieldsAsProperties()
    {
        const Channel channel(u"id", u"Name", u"", u"http://s", u"http://f", QStringLiteral("News"));
        const QMetaObject &meta = Channel::staticMetaObject;
        // Reads by property name through the meta-object, as QML does, so the names checked here
        // are the ones QML code depends on.
        const auto read = [&](const char *name) { return meta.property(meta.indexOfProperty(name)).readOnGadget(&channel); };
        QCOMPARE(read("name").toString(), QStringLiteral("Name"));
        QCOMPARE(read("fallbackUrl").toString(), u"http://f");
        // The constructor call above leaves the banner out; it has to arrive as an invalid
        // QVariant, since an empty string would count as a value.
        QVERIFY(!read("bannerUrl").isValid()); // absent: undefined in QML
    }
};

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(ChannelTest)
#include "tst_catalogue_channel.moc"
