#include "catalogue/models/channel_model.h"
#include "find_item.h"
#include "http_test_server.h"
#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_image_provider.h"
#include "png_bytes.h"
#include "qml_root_window.h"
#include "ui/shell/ui_binding.h"

#include <QImage>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using telvora::Channel;
using Response = HttpTestServer::Response;

namespace {

QByteArray greenPng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    return pngBytes(image);
}

// What the slide shows where its picture lies: a window pixel must pass the check.
enum class Picture { Banner, FaintLogo, BlackBox, GradientOnly };

} // namespace

Q_DECLARE_METATYPE(Picture)

// One carousel slide in a real window, drawn with OpenGL as the application
// draws, 400 by 220, over pictures served from 127.0.0.1: the banner at full
// strength, else the logo faint (30 %), a black box when a banner cannot be
// had, the bare gradient when a logo cannot be had or there is no picture; and
// always the "LIVE" badge, the name and the category.
class SlidesTest : public QObject {
    Q_OBJECT

    HttpTestServer m_server;
    QTemporaryDir m_cacheDir;
    std::unique_ptr<telvora::imagecache::LogoCache> m_logos;

private slots:
    void initTestCase()
    {
        telvora::prepareUiBinding(); // the icon font among others
        telvora::imagecache::LogoCacheConfig config;
        config.directory = m_cacheDir.filePath(QStringLiteral("logos"));
        config.databasePath = m_cacheDir.filePath(QStringLiteral("logos/index.sqlite"));
        m_logos = std::make_unique<telvora::imagecache::LogoCache>(config);
        m_server.setResponse(QStringLiteral("/banner.png"), Response::of(200, "image/png", greenPng(QSize(800, 440))));
        m_server.setResponse(QStringLiteral("/logo.png"), Response::of(200, "image/png", greenPng(QSize(64, 64))));
        m_server.setResponse(QStringLiteral("/missing.png"), Response::of(404, "text/plain", "gone"));
    }

    void pictureAndTexts_data()
    {
        QTest::addColumn<QString>("banner"); // a path on the server; empty: no banner address
        QTest::addColumn<QString>("logo");
        QTest::addColumn<Picture>("picture");
        QTest::newRow("banner") << "/banner.png" << "/logo.png" << Picture::Banner;
        QTest::newRow("banner that fails") << "/missing.png" << "/logo.png" << Picture::BlackBox;
        QTest::newRow("logo only") << "" << "/logo.png" << Picture::FaintLogo;
        QTest::newRow("logo that fails") << "" << "/missing.png" << Picture::GradientOnly;
        QTest::newRow("no picture") << "" << "" << Picture::GradientOnly;
    }
    void pictureAndTexts()
    {
        QFETCH(QString, banner);
        QFETCH(QString, logo);
        QFETCH(Picture, picture);
        const auto address = [this](const QString &path) { return path.isEmpty() ? QString() : m_server.url(path).toString(); };
        const std::optional<QString> bannerUrl = banner.isEmpty() ? std::nullopt : std::optional(address(banner));
        const Channel channel(u"slide", u"Kairali News", address(logo), u"http://127.0.0.1:1/live.m3u8", std::nullopt,
                              u"News", bannerUrl ? std::optional<QStringView>(*bannerUrl) : std::nullopt);

        QmlRootWindow shown(QSize(400, 220), Qt::blue);
        QVERIFY(shown.load("import QtQuick\nItem {}\n"));
        // Pictures come through the bounded logo loader, as in the application.
        telvora::imagecache::LogoImageProvider::install(*shown.engine(), *m_logos);
        QQmlComponent component(shown.engine());
        component.setData("import Telvora\nBannerSlide { width: 400; height: 220 }\n", QUrl());
        // The slide goes before its engine: Qt 6.4 keeps a pointer to a picture
        // still loading in a destroyed engine and trips over it on the next load.
        std::unique_ptr<QQuickItem> slide(
            qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"channel", QVariant::fromValue(channel)}})));
        QVERIFY2(slide, qPrintable(component.errorString()));
        slide->setParentItem(shown.root());
        shown.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.window()));

        // Where the picture lies, at 0.4 of the height from the top (the
        // shading is clear there) and off the play icon; and a point further
        // left, nearer the gradient's red corner.
        const QPoint probe(300, 88);
        const QPoint towardsRed(20, 88);
        const auto drawn = [&](QString *why) {
            const QImage frame = shown.window()->grabWindow();
            const QColor at = frame.pixelColor(probe);
            const QColor left = frame.pixelColor(towardsRed);
            *why = QStringLiteral("at the picture %1, to the left %2").arg(at.name(), left.name());
            switch (picture) {
            case Picture::Banner:
                return at.green() > 240 && at.red() < 16;
            case Picture::FaintLogo: // 30 % of green over the gradient
                return at.green() > 60 && at.green() < 95;
            case Picture::BlackBox:
                return at.red() < 6 && at.green() < 6 && at.blue() < 6 && left.red() < 6;
            case Picture::GradientOnly: // red, stronger towards the bottom left
                return at.green() < 6 && at.red() > 20 && left.red() > at.red() + 50;
            }
            return false;
        };
        QString why;
        QTRY_VERIFY2_WITH_TIMEOUT(drawn(&why), qPrintable(why), 10000);
        // Settled: a failure has shown as what it leaves, not as a picture on its way.
        QTRY_VERIFY(findItem(slide.get(), "slidePicture")->property("status").toInt() != 2); // Image.Loading
        QVERIFY2(drawn(&why), qPrintable(why));
        QCOMPARE(findItem(slide.get(), "slidePicture")->isVisible(), picture == Picture::Banner || picture == Picture::FaintLogo);
        QCOMPARE(findItem(slide.get(), "bannerFailed")->isVisible(), picture == Picture::BlackBox);

        // The texts, whatever the picture.
        QQuickItem *badge = findItem(slide.get(), "liveBadge");
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->childItems().value(0)->property("text").toString(), QStringLiteral("LIVE"));
        QCOMPARE(badge->property("color").value<QColor>(), QColor(Qt::white));
        for (const auto &[name, text] : {std::pair{"slideName", "Kairali News"}, std::pair{"slideCategory", "News"}}) {
            QQuickItem *label = findItem(slide.get(), name);
            QVERIFY2(label->isVisible() && label->width() > 0, name);
            QCOMPARE(label->property("text").toString(), QString::fromUtf8(text));
        }
    }
};

QTEST_MAIN(SlidesTest)
#include "tst_home_slides.moc"
