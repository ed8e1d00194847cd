#include "driven_animation_clock.h"
#include "find_item.h"
#include "qml_root_window.h"

#include <QtTest>

// The drawn pieces of the cards and the loading blocks, in a real window: the
// light sweep's band crosses its box once per period, is cut to the box and
// moves only while the box is shown; the corner caps round the corners of what
// lies below them and paint nothing else. Neither needs its parent to clip.
class PlaceholdersTest : public QObject {
    Q_OBJECT

    static constexpr QRgb background = 0xFF0000FF; // the window's blue: nothing drawn there

    static QByteArray scene()
    {
        return "import QtQuick\nimport Telvora\n"
               "Item {\n"
               "  Rectangle { x: 10; y: 10; width: 100; height: 100; color: 'white'\n"
               "    CornerCaps { objectName: 'topOnly'; anchors.fill: parent; radius: 20; color: 'black'; roundBottom: false } }\n"
               "  Rectangle { x: 130; y: 10; width: 100; height: 100; color: 'white'\n"
               "    CornerCaps { anchors.fill: parent; radius: 20; color: 'black' } }\n"
               "  LightSweep { objectName: 'sweep'; x: 10; y: 150; width: 200; height: 40\n"
               "    baseColor: 'black'; highlightColor: 'white'; period: 1000 }\n"
               "}\n";
    }

private slots:
    void sweepCrossesItsBoxOncePerPeriod()
    {
        DrivenAnimationClock clock;
        QmlRootWindow shown(QSize(300, 220), QColor::fromRgb(background));
        QVERIFY(shown.load(scene()));
        shown.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.window()));
        QQuickItem *sweep = findItem(shown.root(), "sweep");
        QVERIFY(sweep->property("running").toBool());

        // The band is 100 wide and starts just left of the box: 300 units in 1000 ms.
        const qreal start = sweep->property("bandX").toReal();
        clock.advanceBy(500);
        const qreal half = sweep->property("bandX").toReal();
        QVERIFY2(qAbs(half - (start + 150)) <= 6, qPrintable(QString::number(half - start)));
        clock.advanceBy(500);
        QVERIFY(qAbs(sweep->property("bandX").toReal() - start) <= 6); // round again

        // Band's middle at the box's x = 100 (window x = 110): brightest there,
        // the base colour a band's width away, nothing drawn past the box.
        const qreal middleAt = 100 - 50;
        clock.advanceBy(qint64((middleAt - sweep->property("bandX").toReal()) / 0.3));
        QTRY_VERIFY(qAbs(sweep->property("bandX").toReal() - middleAt) <= 6);
        const QImage frame = shown.window()->grabWindow();
        QVERIFY(qGray(frame.pixel(110, 170)) > 200);
        QCOMPARE(frame.pixel(12, 170), qRgb(0, 0, 0));
        QCOMPARE(frame.pixel(205, 170), qRgb(0, 0, 0));
        QCOMPARE(frame.pixel(215, 170), background);
        QCOMPARE(frame.pixel(110, 195), background);
    }

    void sweepRunsOnlyWhileShownWithASize()
    {
        DrivenAnimationClock clock;
        QmlRootWindow shown(QSize(300, 220), QColor::fromRgb(background));
        QVERIFY(shown.load(scene()));
        QQuickItem *sweep = findItem(shown.root(), "sweep");
        shown.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.window()));
        QVERIFY(sweep->property("running").toBool());

        shown.root()->setVisible(false); // hidden with its parent
        QVERIFY(!sweep->property("running").toBool());
        const qreal still = sweep->property("bandX").toReal();
        clock.advanceBy(300);
        QCOMPARE(sweep->property("bandX").toReal(), still);
        shown.root()->setVisible(true);
        QVERIFY(sweep->property("running").toBool());
        sweep->setWidth(0);
        QVERIFY(!sweep->property("running").toBool());
        sweep->setWidth(200);
        QVERIFY(sweep->property("running").toBool());
        sweep->setParentItem(nullptr); // out of the window
        QVERIFY(!sweep->property("running").toBool());
    }

    void capsRoundTheCornersAndPaintNothingElse()
    {
        QmlRootWindow shown(QSize(300, 220), QColor::fromRgb(background));
        QVERIFY(shown.load(scene()));
        shown.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.window()));
        const QImage frame = shown.window()->grabWindow();
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
        struct Probe { int x, y; QRgb expected; const char *what; };
        const Probe probes[] = {
            {11, 11, black, "top-left corner"},
            {108, 11, black, "top-right corner"},
            {18, 18, white, "inside the top-left arc"},
            {11, 108, white, "square bottom corner"},
            {60, 11, white, "middle of the top edge"},
            {60, 60, white, "middle"},
            {5, 5, background, "outside the box"},
            {131, 108, black, "rounded bottom corner"},
            {180, 108, white, "middle of the bottom edge"},
            {128, 5, background, "outside the second box"},
        };
        for (const Probe &probe : probes)
            QVERIFY2(frame.pixel(probe.x, probe.y) == probe.expected, probe.what);

        // Changed after the first frame: the caps follow their box and corners.
        QQuickItem *topOnly = findItem(shown.root(), "topOnly");
        topOnly->parentItem()->setWidth(80);
        const QImage narrower = shown.window()->grabWindow();
        QCOMPARE(narrower.pixel(88, 11), black); // the right corner moved in with the box
        QCOMPARE(narrower.pixel(108, 11), background);
        topOnly->setProperty("roundBottom", true);
        QCOMPARE(shown.window()->grabWindow().pixel(11, 108), black); // bottom corner now rounded
    }
};

QTEST_MAIN(PlaceholdersTest)
#include "tst_home_placeholders.moc"
