// The channel record built from a playlist entry, and the featured list.

#include "generated/build_settings.h"
#include "catalogue/data/featured_channels_data.h"
#include "catalogue/models/channel_model.h"

#include <QHostAddress>
#include <QTest>
#include <QUrl>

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

    void featuredList_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("streamScheme");
        QTest::addColumn<QString>("logoSuffix");
        QTest::addColumn<QString>("bannerSuffix"); // empty: no file extension
        QTest::newRow("1") << "fifa_world_cup_2026" << "FIFA World Cup 2026" << "Sports" << "https" << ".jpg" << ".jpg";
        QTest::newRow("2") << "mazhavil_manorama_hd" << "Mazhavil Manorama HD" << "Entertainment" << "https" << ".png" << ".png";
        QTest::newRow("3") << "asianet_hd" << "Asianet HD" << "Entertainment" << "http" << ".png" << ".jpg";
        QTest::newRow("4") << "manorama_news" << "Manorama News" << "News" << "https" << ".png" << ".jpg";
        QTest::newRow("5") << "media_one" << "Media One" << "News" << "https" << ".png" << ".jpg";
        QTest::newRow("6") << "twenty_four_news" << "Twenty Four News" << "News" << "https" << ".png" << ".png";
        QTest::newRow("7") << "zee_news_malayalam" << "Zee News Malayalam" << "News" << "https" << ".png" << ".jpg";
        QTest::newRow("8") << "safari_tv" << "Safari TV" << "Infotainment" << "https" << ".png" << ".png";
        QTest::newRow("9") << "news_malayalam_24x7" << "News Malayalam 24x7" << "News" << "https" << ".png" << ".jpg";
        QTest::newRow("10") << "kcl_tv" << "KCL TV" << "Entertainment" << "https" << ".png" << "";
    }

    void featuredList()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, streamScheme);
        QFETCH(QString, logoSuffix);
        QFETCH(QString, bannerSuffix);
        const QList<Channel> featured = getFeaturedChannels();
        QCOMPARE(featured.size(), 10);
        const Channel &channel = featured.at(QString::fromLatin1(QTest::currentDataTag()).toInt() - 1);
        QCOMPARE(channel.id(), id);
        QCOMPARE(channel.name(), name);
        QCOMPARE(channel.category(), category);

        const QUrl stream(channel.streamUrl().toString());
        // The tests' build serves everything from 127.0.0.1 over plain HTTP.
        QCOMPARE(stream.scheme(), settings::loopbackAddresses ? QStringLiteral("http") : streamScheme);
        QVERIFY(stream.path().endsWith(QLatin1String(".m3u8")));
        QCOMPARE(QUrl(channel.logoUrl().toString()).path().endsWith(logoSuffix), true);
        QVERIFY(channel.bannerUrl());
        const QString bannerFile = QUrl(channel.bannerUrl()->toString()).fileName();
        if (bannerSuffix.isEmpty())
            QVERIFY2(!bannerFile.contains(u'.'), qPrintable(bannerFile));
        else
            QVERIFY(bannerFile.endsWith(bannerSuffix));

        if (id == QLatin1String("fifa_world_cup_2026")) {
            QCOMPARE(*channel.bannerUrl(), channel.logoUrl());
            QVERIFY(channel.fallbackUrl());
            const QUrl fallback(channel.fallbackUrl()->toString());
            QCOMPARE(fallback.scheme(), settings::loopbackAddresses ? QStringLiteral("http") : QStringLiteral("https"));
            QVERIFY(fallback.path().endsWith(QLatin1String(".woff2")));
            QVERIFY(fallback.hasQuery());
            QCOMPARE(*channel.fallbackUrl(), QString::fromUtf8(settings::featuredFifaFallback));
        } else {
            QVERIFY(!channel.fallbackUrl());
        }
        if (id == QLatin1String("asianet_hd")) {
            QCOMPARE(QHostAddress(stream.host()).protocol(), QAbstractSocket::IPv4Protocol);
        }
    }

    void eachCallGivesNewListAndRecords()
    {
        QList<Channel> first = getFeaturedChannels();
        const QList<Channel> second = getFeaturedChannels();
        QVERIFY(!first[0].sharesRecordWith(second[0]));
        first[0] = Channel(u"changed", u"Changed", u"", u"http://x", std::nullopt, QStringLiteral("X"));
        QCOMPARE(second[0].id(), QStringLiteral("fifa_world_cup_2026"));
        QCOMPARE(getFeaturedChannels()[0].id(), QStringLiteral("fifa_world_cup_2026"));
    }
};

QTEST_GUILESS_MAIN(ChannelTest)
#include "tst_catalogue_channel.moc"
