#include "find_item.h"
#include "http_test_server.h"
#include "pages_fixture.h"
#include "png_bytes.h"

#include <QImage>
#include <QtTest>
#include <QSGTexture>
#include <QSGTextureProvider>

using Response = HttpTestServer::Response;

// A card's logo on the categories page is decoded for at least as many device
// pixels as it is drawn at, so a grid cell twice a row card's width does not
// stretch a small picture. Run at the screen's own scale factor and, as a
// second test, with QT_SCALE_FACTOR=2.
class GridLogosTest : public QObject {
    Q_OBJECT

private slots:
    // Textures are read on the thread that renders: this one.
    void initTestCase() { qputenv("QSG_RENDER_LOOP", "basic"); }

    void gridLogoIsDecodedForItsDrawnSize_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("default window") << QSize(800, 600);
        QTest::newRow("small window") << QSize(480, 360);
        QTest::newRow("wide window") << QSize(1400, 900);
    }
    void gridLogoIsDecodedForItsDrawnSize()
    {
        QFETCH(QSize, windowSize);
        PagesFixture fixture;
        fixture.window()->resize(windowSize);
        for (QQuickItem *root : fixture.window()->contentItem()->childItems())
            root->setSize(windowSize);
        QVERIFY(fixture.show());
        // Larger than any cell: the picture is scaled down to what is drawn.
        QImage picture(2400, 1600, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        HttpTestServer logos;
        logos.setResponse(QStringLiteral("/wide.png"), Response::of(200, "image/png", pngBytes(picture)));
        const QByteArray playlist = "#EXTM3U\n#EXTINF:-1 tvg-id=\"k\" tvg-logo=\""
                                    + logos.url(QStringLiteral("/wide.png")).toString().toUtf8()
                                    + "\" group-title=\"News\",Kairali\nhttp://127.0.0.1:9/k.m3u8\n";
        QVERIFY(fixture.load(playlist));
        QQuickItem *tab = fixture.showTab(QStringLiteral("CategoriesScreen"));
        QTRY_VERIFY(findItem(tab, QStringLiteral("channelCard")));
        QQuickItem *card = findItem(tab, QStringLiteral("channelCard"));
        QTRY_COMPARE_WITH_TIMEOUT(card->property("logoState").toString(), QStringLiteral("logo"), 20000);

        QQuickItem *logo = findItem(card, QStringLiteral("logoImage"));
        QVERIFY(logo && logo->isTextureProvider());
        // The picture as decoded is the texture the Image draws, once drawn.
        const auto decodedSize = [&] {
            QSGTexture *texture = logo->textureProvider()->texture();
            return texture ? texture->textureSize() : QSize();
        };
        QTRY_VERIFY(decodedSize().isValid());
        const qreal scale = fixture.window()->effectiveDevicePixelRatio();
        const QSizeF drawn(logo->property("paintedWidth").toReal() * scale,
                           logo->property("paintedHeight").toReal() * scale);
        const QSize decoded = decodedSize();
        const QString sizes = QStringLiteral("drawn %1x%2 device pixels at scale %3, decoded %4x%5")
                                  .arg(drawn.width()).arg(drawn.height()).arg(scale)
                                  .arg(decoded.width()).arg(decoded.height());
        // Not the row card's logo: a grid cell is much wider than 140.
        QVERIFY2(drawn.width() > 140 * scale, qPrintable(sizes));
        QVERIFY2(decoded.width() >= qFloor(drawn.width()) && decoded.height() >= qFloor(drawn.height()), qPrintable(sizes));
        // Fitted to the cell, not decoded whole.
        QVERIFY2(decoded.width() < picture.width() && decoded.width() <= drawn.width() + 32 * scale, qPrintable(sizes));
    }
};

QTEST_MAIN(GridLogosTest)
#include "tst_pages_grid_logos.moc"
