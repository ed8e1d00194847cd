#include "catalogue/models/channel_model.h"
#include "find_item.h"
#include "ink_probe.h"
#include "qml_root_window.h"
#include "ui/shell/ui_binding.h"

#include <QQmlComponent>
#include <QtTest>

using telvora::Channel;

// A channel card's ink in a real window, drawn with OpenGL as the application
// draws: a press lights the card with Material's highlight and a ripple that
// spreads from the press point; both keep inside the card's rounded corners
// and off its right margin; both go when the pointer leaves.
class CardInkTest : public QObject {
    Q_OBJECT

    static constexpr QRgb page = 0xFF0F0F0F; // the page under the card

private slots:
    void initTestCase()
    {
        // The test takes its frames by grabbing. Material's ink runs its
        // animations on the frames it is drawn in, and the threaded render
        // loop ends an old ripple only on frames of its own, which grabs are not.
        qputenv("QSG_RENDER_LOOP", "basic");
        telvora::prepareUiBinding();
    }

    void pressLightsTheCardInsideItsCorners()
    {
        QmlRootWindow shown(QSize(240, 260), QColor::fromRgb(page));
        QVERIFY(shown.load("import QtQuick\nItem {}\n"));
        QQmlComponent component(shown.engine());
        component.setData("import Telvora\nChannelCard { x: 40; y: 40 }\n", QUrl());
        const Channel channel(u"kairali", u"Kairali", QString(), u"http://127.0.0.1:1/live.m3u8", std::nullopt, u"News");
        auto *card = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"channel", QVariant::fromValue(channel)}}));
        QVERIFY2(card, qPrintable(component.errorString()));
        card->setParentItem(shown.root());
        QQuickWindow *window = shown.window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The card's box is 140 by 180 at (40, 40), its right margin the 12 units after.
        const auto at = [](int x, int y) { return QPoint(40 + x, 40 + y); };
        const QList<QPoint> corners{at(1, 1), at(138, 1), at(1, 178), at(138, 178)};
        const QList<QPoint> edges{at(70, 1), at(1, 90), at(138, 90), at(70, 178)};
        const QPoint margin = at(146, 90);
        const QImage before = window->grabWindow();
        const auto lit = [&](const QImage &frame, const QImage &base, const QList<QPoint> &points) {
            return std::all_of(points.begin(), points.end(), [&](QPoint p) { return ink::grey(frame, p) > ink::grey(base, p) + 8; });
        };
        // The grey levels at the points, to say what a frame showed.
        const auto greys = [](const QImage &frame, const QList<QPoint> &points) {
            QStringList levels;
            for (QPoint p : points)
                levels << QString::number(ink::grey(frame, p));
            return levels.join(u' ');
        };
        const auto steady = [&] {
            const QImage first = window->grabWindow();
            QCoreApplication::processEvents();
            return first == window->grabWindow() ? first : QImage();
        };

        // The pointer over the card: the hover highlight, all over the card.
        QTest::mouseMove(window, at(20, 150));
        QImage hovered;
        QTRY_VERIFY_WITH_TIMEOUT((hovered = steady(), !hovered.isNull() && lit(hovered, before, edges)), 5000);

        // A press near the bottom-left corner: the ripple reaches the logo
        // area's lower left before its upper right.
        QVERIFY(ink::rippleSpreadsFrom(window, at(20, 150), at(20, 100), at(124, 16), at(20, 150)));
        QTRY_VERIFY_WITH_TIMEOUT(steady() == hovered, 5000);

        // Held until the ripple has covered the card: every edge lit above the
        // hover, the corners outside the rounding and the margin as they were.
        QTest::mousePress(window, Qt::LeftButton, {}, at(20, 150));
        QImage held;
        const QList<QPoint> covered = edges + QList<QPoint>{at(124, 16)};
        QTRY_VERIFY2_WITH_TIMEOUT((held = window->grabWindow(), lit(held, hovered, covered)),
                                  qPrintable(greys(held, covered) + QStringLiteral(" over ") + greys(hovered, covered)), 5000);
        for (const QPoint &corner : corners)
            QVERIFY2(held.pixel(corner) == before.pixel(corner), qPrintable(QStringLiteral("corner at %1,%2").arg(corner.x()).arg(corner.y())));
        QCOMPARE(held.pixel(margin), before.pixel(margin));

        // Released: the ripple goes, the hover highlight stays; the pointer
        // leaves: the card as it was.
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(20, 150));
        QTRY_VERIFY_WITH_TIMEOUT(steady() == hovered, 5000);
        QTest::mouseMove(window, QPoint(5, 5));
        QTRY_VERIFY_WITH_TIMEOUT(steady() == before, 5000);
    }
};

QTEST_MAIN(CardInkTest)
#include "tst_home_card_ink.moc"
