// The channel record built from a playlist entry.

#include "catalogue/models/channel_model.h"

#include <QTest>

using namespace telvora;

using AttributeList = QList<QPair<QString, QString>>;

class ChannelTest : public QObject {
    Q_OBJECT

private slots:
    void fromM3uEntry_data()
    {
        QTest::addColumn<AttributeList>("attributes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("expected"); // id, name, logoUrl, streamUrl, category

        const AttributeList all{{"tvg-id", "Asianet.in"}, {"tvg-logo", "http://l/a.png"}, {"group-title", "Movies"}};
        QTest::newRow("all attributes") << all << "Asianet" << "http://s/a.m3u8"
                                        << QStringList{"Asianet.in", "Asianet", "http://l/a.png", "http://s/a.m3u8", "Movies"};
        QTest::newRow("no attributes: id from the name, defaults")
            << AttributeList{} << "Safari TV" << "http://s"
            << QStringList{"safari_tv", "Safari TV", "", "http://s", "General"};
        QTest::newRow("empty tvg-id and group-title are kept")
            << AttributeList{{"tvg-id", ""}, {"group-title", ""}} << "Safari TV" << "http://s"
            << QStringList{"", "Safari TV", "", "http://s", ""};
        QTest::newRow("id from the untrimmed name; only U+0020 becomes _")
            << AttributeList{} << " Kairali\tWe TV " << "http://s"
            << QStringList{"_kairali\twe_tv_", "Kairali\tWe TV", "", "http://s", "General"};
        QTest::newRow("id lower-cased beyond ASCII")
            << AttributeList{} << QStringLiteral("ÄBC ΩMEGA") << "http://s"
            << QStringList{QStringLiteral("äbc_ωmega"), QStringLiteral("ÄBC ΩMEGA"), "", "http://s", "General"};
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
        QCOMPARE((QStringList{channel.id().toString(), channel.name().toString(), channel.logoUrl().toString(),
                              channel.streamUrl().toString(), channel.category().toString()}),
                 expected);
        QVERIFY(!channel.fallbackUrl());
        QVERIFY(!channel.bannerUrl());
    }

    void copiesShareOneRecord()
    {
        const Channel channel(u"id", u"Name", u"", u"http://s", std::nullopt, QStringLiteral("News"));
        const Channel copy = channel;
        QVERIFY(copy.sharesRecordWith(channel));
        QVERIFY(!Channel(u"id", u"Name", u"", u"http://s", std::nullopt, QStringLiteral("News")).sharesRecordWith(channel));
    }

    void qmlSeesFieldsAsProperties()
    {
        const Channel channel(u"id", u"Name", u"", u"http://s", u"http://f", QStringLiteral("News"));
        const QMetaObject &meta = Channel::staticMetaObject;
        const auto read = [&](const char *name) { return meta.property(meta.indexOfProperty(name)).readOnGadget(&channel); };
        QCOMPARE(read("name").toString(), QStringLiteral("Name"));
        QCOMPARE(read("fallbackUrl").toString(), u"http://f");
        QVERIFY(!read("bannerUrl").isValid()); // absent: undefined in QML
    }
};

QTEST_GUILESS_MAIN(ChannelTest)
#include "tst_catalogue_channel.moc"
