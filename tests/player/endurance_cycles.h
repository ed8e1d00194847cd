#pragma once

// Opening and closing a player page many times in a row, as a viewer zapping
// between channels does: live channels and dead ones in turn, each page closed
// at a different moment (at once, while its player opens, while it plays or
// shows its error). Used by the endurance test and the endurance benchmark.

#include "catalogue/models/channel_model.h"
#include "player_page_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <functional>

// The addresses a run zaps between.
struct EnduranceChannels {
    QString first;   // a live stream
    QString second;  // another live stream
    QString refused; // a port nobody listens on
    QString missing; // a stream address that answers 404
    // Optional: a live stream whose origin a cycle cuts while it plays, and
    // how to cut it and bring it back.
    QString dropping;
    std::function<void()> cut;
    std::function<void()> restore;
};

// The name the desktop's media keys reach a player page under.
inline const QString mediaKeysBusName = QStringLiteral("org.mpris.MediaPlayer2.telvora");

inline bool busNameOwned(const QDBusConnection &bus, const QString &name)
{
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(name).value();
}

struct EnduranceResult {
    QString failure; // empty when every cycle went as expected
    int mostLivePlayers = 0;
    int played = 0; // pages that showed their picture before closing
    int failedShown = 0; // pages that showed their error before closing
    int recovered = 0; // pages whose stream dropped and came back before closing
    int closedRecovering = 0; // pages closed while they brought a dropped stream back
};

// Runs `cycles` openings and closings of the page kind in the fixture's window.
// Cycle i opens first, refused, second, missing (and, when given, dropping) in
// turn; a live channel closes at once, once its player exists or once it
// plays, a dead one at once or once its error shows; the dropping one plays,
// its origin is cut, and the page closes while it recovers or once it plays
// again. afterCycle(i) runs after each close (the benchmark samples there).
// Waits at most waitMs for any one stage.
template<typename Kind>
EnduranceResult runEnduranceCycles(typename Kind::Fixture &fixture, const EnduranceChannels &channels, int cycles,
                                   const std::function<void(int)> &afterCycle = {}, int waitMs = 20000)
{
    using State = typename Kind::State;
    EnduranceResult result;
    const QString addresses[] = {channels.first, channels.refused, channels.second, channels.missing, channels.dropping};
    const QString names[] = {QStringLiteral("First"), QStringLiteral("Refused"), QStringLiteral("Second"),
                             QStringLiteral("Missing"), QStringLiteral("Dropping")};
    const int kinds = channels.dropping.isEmpty() ? 4 : 5;
    for (int i = 0; i < cycles && result.failure.isEmpty(); ++i) {
        const int which = i % kinds;
        const bool dropping = which == 4;
        const bool dead = which % 2 == 1;
        const int round = i / kinds;
        const telvora::Channel channel(names[which].toLower(), names[which], QString(), addresses[which], std::nullopt,
                                       QStringLiteral("News"));
        QPointer<QQuickItem> page = fixture.openPlayer(channel);
        if (!page || page->objectName() != QLatin1String(Kind::objectName)) {
            result.failure = QStringLiteral("cycle %1: the player page did not open").arg(i);
            break;
        }
        QPointer<State> state = Kind::Fixture::stateOf(page);
        const auto waitFor = [&](const std::function<bool()> &condition, const QString &what) {
            if (!QTest::qWaitFor([&] { return state.isNull() || condition(); }, waitMs) || state.isNull())
                result.failure = QStringLiteral("cycle %1 (%2): %3 did not come").arg(i).arg(names[which], what);
        };
        if (dropping) {
            waitFor([&] { return state->view() == Kind::playing; }, QStringLiteral("the picture"));
            if (result.failure.isEmpty()) {
                channels.cut();
                waitFor([&] { return state->isRecovering(); }, QStringLiteral("the recovery"));
                if (round % 2 == 1 && result.failure.isEmpty()) {
                    channels.restore();
                    waitFor([&] { return !state->isRecovering() && state->view() == Kind::playing; },
                            QStringLiteral("the picture after the drop"));
                    result.recovered += result.failure.isEmpty();
                } else {
                    result.closedRecovering += result.failure.isEmpty();
                }
            }
        } else if (dead && round % 2 == 1) {
            waitFor([&] { return state->view() == Kind::failed; }, QStringLiteral("the error view"));
            result.failedShown += result.failure.isEmpty();
        } else if (!dead && round % 3 == 1) {
            waitFor([&] { return Kind::hasPlayer(state); }, QStringLiteral("the player"));
        } else if (!dead && round % 3 == 2) {
            waitFor([&] { return state->view() == Kind::playing; }, QStringLiteral("the picture"));
            result.played += result.failure.isEmpty();
        }
        result.mostLivePlayers = std::max(result.mostLivePlayers, Kind::livePlayers());
        fixture.pop();
        if (!QTest::qWaitFor([&] { return page.isNull(); }, waitMs) && result.failure.isEmpty())
            result.failure = QStringLiteral("cycle %1: the page was not destroyed after its close").arg(i);
        if (dropping)
            channels.restore();
        if (afterCycle)
            afterCycle(i);
    }
    return result;
}

// Changes channel `switches` times on one page, as a viewer pressing Page Down
// does: the list holds the two live streams twice and both dead addresses, so
// the page loads live channels one after another, fails on dead ones and
// comes back from its error view. Most presses wait until the channel plays
// or shows its error; every fifth comes while the channel before still
// loads. The most players alive at once is sampled all along.
// afterSwitch(i) runs after each switch has settled or been pressed past.
template<typename Kind>
EnduranceResult runSwitchCycles(typename Kind::Fixture &fixture, const EnduranceChannels &channels, int switches,
                                const std::function<void(int)> &afterSwitch = {}, int waitMs = 20000)
{
    using State = typename Kind::State;
    EnduranceResult result;
    const QString addresses[] = {channels.first, channels.second, channels.first, channels.second, channels.refused, channels.missing};
    QList<telvora::Channel> lineup;
    for (int i = 0; i < 6; ++i)
        lineup.append(telvora::Channel(QStringLiteral("channel-%1").arg(i), QStringLiteral("Channel %1").arg(i), QString(),
                                       addresses[i], std::nullopt, QStringLiteral("News")));
    QPointer<QQuickItem> page = fixture.openPlayer(lineup.first(), lineup);
    if (!page || page->objectName() != QLatin1String(Kind::objectName)) {
        result.failure = QStringLiteral("the player page did not open");
        return result;
    }
    QPointer<State> state = Kind::Fixture::stateOf(page);
    const auto settled = [&] { return state->view() == Kind::playing || state->view() == Kind::failed; };
    const auto waitFor = [&](const std::function<bool()> &condition, const QString &what) {
        const bool came = QTest::qWaitFor([&] {
            result.mostLivePlayers = std::max(result.mostLivePlayers, Kind::livePlayers());
            return state.isNull() || condition();
        }, waitMs);
        if ((!came || state.isNull()) && result.failure.isEmpty())
            result.failure = what + QStringLiteral(" did not come");
    };
    waitFor(settled, QStringLiteral("the first channel's picture"));
    for (int i = 0; i < switches && result.failure.isEmpty(); ++i) {
        const int chosen = (i + 1) % 6;
        QTest::keyClick(fixture.window(), Qt::Key_PageDown);
        if (state->channel().id() != lineup.at(chosen).id()) {
            result.failure = QStringLiteral("switch %1: the page did not change channel").arg(i);
            break;
        }
        if (i % 5 == 4) {
            QCoreApplication::processEvents(); // the chosen channel's attempt starts
            result.mostLivePlayers = std::max(result.mostLivePlayers, Kind::livePlayers());
        } else {
            const bool dead = chosen >= 4;
            waitFor([&] { return state->view() == (dead ? Kind::failed : Kind::playing); },
                    QStringLiteral("switch %1: %2").arg(i).arg(dead ? QStringLiteral("the error view") : QStringLiteral("the picture")));
            result.played += !dead && result.failure.isEmpty();
            result.failedShown += dead && result.failure.isEmpty();
        }
        if (afterSwitch)
            afterSwitch(i);
    }
    waitFor(settled, QStringLiteral("the last channel's picture or error"));
    fixture.pop();
    if (!QTest::qWaitFor([&] { return page.isNull(); }, waitMs) && result.failure.isEmpty())
        result.failure = QStringLiteral("the page was not destroyed after its close");
    return result;
}
