// The featured list as a build compiles it from its built-in settings. Built
// twice: against this build's settings (the tests' loopback addresses, which keep
// the shapes of the real ones) and against the real build's defaults in
// cmake/settings.cmake, which no test build uses otherwise.

#include "generated/build_settings.h"
#include "catalogue/data/featured_channels_data.h"
#include "catalogue/models/channel_model.h"

#include <QHostAddress>
#include <QTest>
#include <QUrl>

using namespace telvora;

namespace {

// What a picture address must be: a JPEG or PNG file by its extension, or an
// address without a file extension (the image host picks the format).
enum class Picture { Jpeg, Png, NoExtension };

// Why an address is not a picture of the given kind; empty when it is. An empty
// address passes: the settings leave a picture out where no public one is known,
// and the slide and the card have their own look without one.
QString pictureFault(const QString &address, Picture kind)
{
    if (address.isEmpty())
        return {};
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return QStringLiteral("not a web address: ") + address;
    const QString file = url.fileName().toLower();
    switch (kind) {
    case Picture::Jpeg:
        return file.endsWith(QLatin1String(".jpg")) || file.endsWith(QLatin1String(".jpeg")) ? QString()
                                                                                            : "not a JPEG: " + address;
    case Picture::Png:
        return file.endsWith(QLatin1String(".png")) ? QString() : "not a PNG: " + address;
    case Picture::NoExtension:
        return file.isEmpty() || file.contains(u'.') ? "has a file extension: " + address : QString();
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Picture)

class FeaturedTest : public QObject {
    Q_OBJECT

private slots:
    void featuredList_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("streamScheme");
        QTest::addColumn<Picture>("logo");
        QTest::addColumn<Picture>("banner");
        const auto row = [](const char *id) -> QTestData & { return QTest::newRow(id); };
        row("fifa_world_cup_2026") << 1 << "FIFA World Cup 2026" << "Sports" << "https" << Picture::Jpeg << Picture::Jpeg;
        row("mazhavil_manorama_hd") << 2 << "Mazhavil Manorama HD" << "Entertainment" << "https" << Picture::Png
                                    << Picture::Png;
        row("asianet_hd") << 3 << "Asianet HD" << "Entertainment" << "http" << Picture::Png << Picture::Jpeg;
        row("manorama_news") << 4 << "Manorama News" << "News" << "https" << Picture::Png << Picture::Jpeg;
        row("media_one") << 5 << "Media One" << "News" << "https" << Picture::Png << Picture::Jpeg;
        row("twenty_four_news") << 6 << "Twenty Four News" << "News" << "https" << Picture::Png << Picture::Png;
        row("zee_news_malayalam") << 7 << "Zee News Malayalam" << "News" << "https" << Picture::Png << Picture::Jpeg;
        row("safari_tv") << 8 << "Safari TV" << "Infotainment" << "https" << Picture::Png << Picture::Png;
        row("news_malayalam_24x7") << 9 << "News Malayalam 24x7" << "News" << "https" << Picture::Png << Picture::Jpeg;
        row("kcl_tv") << 10 << "KCL TV" << "Entertainment" << "https" << Picture::Png << Picture::NoExtension;
    }

    void featuredList()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, streamScheme);
        QFETCH(Picture, logo);
        QFETCH(Picture, banner);
        const QString id = QString::fromLatin1(QTest::currentDataTag());
        const QList<Channel> featured = getFeaturedChannels();
        QCOMPARE(featured.size(), 10);
        const Channel &channel = featured.at(position - 1);
        QCOMPARE(channel.id(), id);
        QCOMPARE(channel.name(), name);
        QCOMPARE(channel.category(), category);

        const QUrl stream(channel.streamUrl().toString(), QUrl::StrictMode);
        QVERIFY2(stream.isValid(), qPrintable(stream.errorString()));
        // The tests' build serves everything from 127.0.0.1 over plain HTTP.
        QCOMPARE(stream.scheme(), settings::loopbackAddresses ? QStringLiteral("http") : streamScheme);
        QVERIFY2(stream.path().endsWith(QLatin1String(".m3u8")), qPrintable(stream.toString()));
        if (id == QLatin1String("asianet_hd"))
            QCOMPARE(QHostAddress(stream.host()).protocol(), QAbstractSocket::IPv4Protocol);

        const QString logoFault = pictureFault(channel.logoUrl().toString(), logo);
        QVERIFY2(logoFault.isEmpty(), qPrintable(logoFault));
        QVERIFY(channel.bannerUrl());
        const QString bannerFault = pictureFault(channel.bannerUrl()->toString(), banner);
        QVERIFY2(bannerFault.isEmpty(), qPrintable(bannerFault));

        if (id == QLatin1String("fifa_world_cup_2026")) {
            QCOMPARE(*channel.bannerUrl(), channel.logoUrl());
            QVERIFY(channel.fallbackUrl());
            const QUrl fallback(channel.fallbackUrl()->toString(), QUrl::StrictMode);
            QVERIFY2(fallback.isValid(), qPrintable(fallback.errorString()));
            QCOMPARE(fallback.scheme(), settings::loopbackAddresses ? QStringLiteral("http") : QStringLiteral("https"));
            QVERIFY2(fallback.path().endsWith(QLatin1String(".woff2")), qPrintable(fallback.toString()));
            QVERIFY2(!fallback.query().isEmpty(), qPrintable(fallback.toString()));
            QCOMPARE(*channel.fallbackUrl(), QString::fromUtf8(settings::featuredFifaFallback));
        } else {
            QVERIFY(!channel.fallbackUrl());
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

QTEST_GUILESS_MAIN(FeaturedTest)
#include "tst_catalogue_featured.moc"
