#pragma once
// What the recovery tests and benchmark do with a player page over its real
// player and a live origin that drops.

#include "console_capture.h"
#include "engine/mpv_video_item.h"
#include "live_origin.h"
#include "player_page_fixture.h"
#include "ui_thread_watch.h"
#include "video_pixels.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <type_traits>

namespace recovery {

// Where each page draws its picture, in window coordinates.
inline QRect pictureOf(QQuickItem *page, EnginePageKind)
{
    auto *surface = qobject_cast<telvora::mpv::MpvVideoItem *>(PlayerPageFixture::findItem(page, QStringLiteral("videoSurface")));
    return surface ? surface->mapRectToScene(surface->pictureRect()).toRect() : QRect();
}

inline QRect pictureOf(QQuickItem *page, StandardPageKind)
{
    // The overlay's frame, or while a new attempt replaces the overlay, the
    // page's still picture in its place.
    QQuickItem *frame = StandardPlayerFixture::findItem(page, QStringLiteral("videoFrame"));
    if (!frame)
        frame = StandardPlayerFixture::findItem(page, QStringLiteral("stillPicture"));
    return frame ? frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toRect() : QRect();
}

// Whether two grabs differ in the area, its middle left out (where the
// loading indicator turns): a share of the pixels sampled.
inline double changedShare(const QImage &before, const QImage &after, const QRect &area)
{
    const QRect inside = area.intersected(before.rect()).intersected(after.rect());
    const QRect middle(inside.center() - QPoint(40, 40), QSize(80, 80));
    int changed = 0;
    int total = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            if (middle.contains(x, y))
                continue;
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            ++total;
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 60)
                ++changed;
        }
    }
    return total ? double(changed) / total : 0.0;
}


// A player page over its real player and a live origin that drops: a short
// cut passes without a key and the picture moves again soon after the origin
// is back; a lasting one ends in the error view within the bound, and Retry
// plays once the origin is back; Back during the recovery leaves nothing.
// Prints how long the page took to notice and to show moving pictures again.
template<typename Kind>
class RecoveryJourney {
public:
    using Fixture = typename Kind::Fixture;
    using State = typename Kind::State;

    explicit RecoveryJourney(Fixture &fixture) : m_fixture(fixture) {}

    // Opens a channel of the origin and waits until its picture moves.
    QQuickItem *openPlaying(LiveOrigin &origin)
    {
        QQuickItem *page = m_fixture.open(newsChannel(QStringLiteral("Live One"), origin.playlistUrl().toString()));
        if (!page)
            return nullptr;
        if (!QTest::qWaitFor([&] { return Fixture::stateOf(page)->view() == Kind::playing && !m_fixture.isMovingPages(); }, 15000))
            return nullptr;
        return pictureMoves(page, 10000) ? page : nullptr;
    }

    // Opens a channel of the origin, cuts the origin once the picture moves,
    // and gives the page once it has noticed; null if any of that failed.
    QQuickItem *openPlayingThenCut(LiveOrigin &origin)
    {
        QQuickItem *page = openPlaying(origin);
        if (!page)
            return nullptr;
        origin.cut();
        return QTest::qWaitFor([&] { return Fixture::stateOf(page)->isRecovering(); }, 20000) ? page : nullptr;
    }

    // Within the time, the page shows a picture that changes from one grab to the next.
    bool pictureMoves(QQuickItem *page, int withinMs)
    {
        return QTest::qWaitFor([&] {
            const QRect area = pictureOf(page, Kind()).adjusted(4, 4, -4, -4);
            if (area.isEmpty())
                return false;
            const QImage before = m_fixture.window()->grabWindow();
            QTest::qWait(400);
            const QImage after = m_fixture.window()->grabWindow();
            return colouredShare(after, area) > 0.3 && changedShare(before, after, area) > 0.01;
        }, withinMs);
    }

    // What a cut took: from the cut to the indicator, from the picture's
    // last change to the indicator, and from the origin's return to moving
    // pictures.
    struct Figures {
        qint64 noticedMs = -1;
        qint64 stoppedToIndicatorMs = -1;
        qint64 movingMs = -1;
    };

    // What the origin does for a while.
    enum class Outage { Cut, Silence, Freeze };

    // The longest the window's thread may stop during a recovery: far more
    // than a frame, far less than a player waiting out a network time-out.
    static constexpr qint64 longestFreezeMs = 3000;

    // The origin fails for a while and comes back: the page notices, shows the
    // indicator over the picture and says it is reconnecting, and its picture
    // moves again soon after the origin's return, without a key.
    void shortCutRecovers(LiveOrigin &origin, std::chrono::milliseconds cutFor, Figures *figures = nullptr)
    {
        outagePasses(origin, Outage::Cut, cutFor, figures);
    }

    void outagePasses(LiveOrigin &origin, Outage outage, std::chrono::milliseconds lasting, Figures *figures = nullptr)
    {
        QQuickItem *page = openPlaying(origin);
        QVERIFY(page);
        State *state = Fixture::stateOf(page);
        QQuickItem *loading = Fixture::findItem(page, QStringLiteral("loadingView"));

        QElapsedTimer sinceCut;
        sinceCut.start();
        const UiThreadWatch uiThread;
        // For the figures: when the picture last changed before the indicator
        // (the outage starts with pictures still buffered), from grabs of the
        // picture's middle band, clear of the controls, every 100 ms.
        qint64 lastChangeMs = 0;
        QImage lastGrab;
        QTimer watchPicture;
        QObject::connect(&watchPicture, &QTimer::timeout, [&] {
            const QRect area = pictureOf(page, Kind());
            const QImage grab = m_fixture.window()->grabWindow();
            if (!lastGrab.isNull() && changedShare(lastGrab, grab, area.adjusted(4, area.height() / 4, -4, -area.height() / 4)) > 0.01)
                lastChangeMs = sinceCut.elapsed();
            lastGrab = grab;
        });
        if (figures)
            watchPicture.start(100);
        switch (outage) {
        case Outage::Cut: origin.cut(); break;
        case Outage::Silence: origin.silence(); break;
        case Outage::Freeze: origin.freeze(); break;
        }
        // Noticed: the indicator over the picture, the status said.
        QTRY_VERIFY_WITH_TIMEOUT(state->isRecovering(), 20000);
        const qint64 noticedAfter = sinceCut.elapsed();
        watchPicture.stop();
        QVERIFY(loading->isVisible());
        QCOMPARE(state->statusText().endsWith(QStringLiteral("Reconnecting")), true);
        QVERIFY(!state->hasError());
        // The last picture stays under the indicator, not a black screen.
        QTest::qWait(1500);
        const QRect area = pictureOf(page, Kind()).adjusted(4, 4, -4, -4);
        QVERIFY2(!area.isEmpty() && colouredShare(m_fixture.window()->grabWindow(), area) > 0.3,
                 "the picture went black under the indicator");

        QTest::qWait(int(qMax<qint64>(0, lasting.count() - sinceCut.elapsed())));
        QVERIFY(!state->hasError());
        QElapsedTimer sinceReturn;
        sinceReturn.start();
        origin.restore();
        QTRY_VERIFY_WITH_TIMEOUT(!state->isRecovering() && state->view() == Kind::playing, 20000);
        QVERIFY(pictureMoves(page, 10000));
        const qint64 movingAfter = sinceReturn.elapsed();
        QVERIFY(!loading->isVisible());
        QVERIFY(!state->hasError());
        QVERIFY2(uiThread.longestGapMs() < longestFreezeMs,
                 qPrintable(QStringLiteral("the window's thread stopped for %1 ms").arg(uiThread.longestGapMs())));
        qInfo("%s: outage noticed after %lld ms; moving again %lld ms after the origin came back", Kind::objectName,
              noticedAfter, movingAfter);
        if (figures)
            *figures = {noticedAfter, noticedAfter - lastChangeMs, movingAfter};
        m_fixture.closeAndExpectNothingLeft(page);
    }

    // Page Down while the page recovers: the next channel of the list plays,
    // the recovery ends with nothing more said of the channel that was left,
    // and at most one player lives at any moment.
    void switchDuringRecoveryPlaysTheNextChannel(LiveOrigin &origin, const QString &nextAddress)
    {
        const telvora::Channel live = newsChannel(QStringLiteral("Live One"), origin.playlistUrl().toString());
        const telvora::Channel next = newsChannel(QStringLiteral("Next One"), nextAddress);
        QQuickItem *page = m_fixture.openPlayer(live, {live, next});
        QVERIFY(page);
        State *state = Fixture::stateOf(page);
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(state->view() == Kind::playing && !m_fixture.isMovingPages(), 15000);
        QVERIFY(pictureMoves(page, 10000));
        origin.cut();
        QTRY_VERIFY_WITH_TIMEOUT(state->isRecovering(), 20000);

        ConsoleCapture console;
        int mostPlayers = 0;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { mostPlayers = qMax(mostPlayers, Kind::livePlayers()); });
        sampler.start(5);
        QTest::keyClick(m_fixture.window(), Qt::Key_PageDown);
        QCOMPARE(state->channel().name(), u"Next One");
        QVERIFY(!state->isRecovering());
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 15000);
        QVERIFY(pictureMoves(page, 10000));
        // Longer than the recovery's next wait: nothing of it comes.
        QTest::qWait(4500);
        QVERIFY(!state->isRecovering());
        QCOMPARE(state->view(), Kind::playing);
        for (const QString &line : console.lines())
            QVERIFY2(!line.startsWith(QLatin1String("Reconnect")) && !line.startsWith(QLatin1String("Gave up")), qPrintable(line));
        // The standard page lets go of a player without waiting for its end,
        // so the next one may be made while it ends; the engine page waits.
        const int allowed = std::is_same_v<Kind, StandardPageKind> ? 2 : 1;
        QVERIFY2(mostPlayers <= allowed, qPrintable(QStringLiteral("%1 players at once").arg(mostPlayers)));
        QCOMPARE(Kind::livePlayers(), 1);
        m_fixture.closeAndExpectNothingLeft(page);
        origin.restore();
    }

    void lastingCutShowsTheErrorViewAndRetryPlays(LiveOrigin &origin)
    {
        ConsoleCapture console;
        QElapsedTimer sinceCut;
        QQuickItem *page = openPlayingThenCut(origin);
        sinceCut.start();
        QVERIFY(page);
        State *state = Fixture::stateOf(page);
        // The bound counts from the stop; attempts that take their time may
        // carry the last one a little past it.
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::failed, 90000);
        qInfo("%s: gave up %lld ms after noticing the cut", Kind::objectName, sinceCut.elapsed());
        QVERIFY(!state->isRecovering());
        QCOMPARE(console.linesStartingWith(QStringLiteral("Gave up reconnecting")).size(), 1);
        QVERIFY(!console.linesStartingWith(QStringLiteral("Reconnecting")).isEmpty());
        // Nothing plays behind the error view.
        QTRY_COMPARE(Kind::livePlayers(), 0);

        origin.restore();
        QQuickItem *retry = Fixture::findItem(page, QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());
        QMetaObject::invokeMethod(state, "retry");
        QTRY_COMPARE_WITH_TIMEOUT(state->view(), Kind::playing, 15000);
        QVERIFY(pictureMoves(page, 10000));
        m_fixture.closeAndExpectNothingLeft(page);
    }

    void backDuringRecoveryLeavesNothing(LiveOrigin &origin)
    {
        ConsoleCapture console;
        QQuickItem *page = openPlayingThenCut(origin);
        QVERIFY(page);
        // Into the attempts: the stopped player let go of.
        QTRY_VERIFY_WITH_TIMEOUT(!console.linesStartingWith(QStringLiteral("Reconnecting")).isEmpty(), 20000);
        const int linesAtBack = console.lines().size();
        m_fixture.closeAndExpectNothingLeft(page);
        // Nothing more is tried or said for the page that went.
        QTest::qWait(3000);
        QCOMPARE(Kind::livePlayers(), 0);
        QCOMPARE(console.lines().mid(linesAtBack), QStringList());
        origin.restore();
    }

private:
    Fixture &m_fixture;
};

} // namespace recovery
