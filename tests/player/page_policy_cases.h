#pragma once
// What the tests of the player pages over fake players share: a channel with
// a primary and a fallback address, how the players of each address end, when
// the page is closed, a fake player factory scripted from those, and starting
// a page's state over it. Both pages' states are driven the same way; only
// what they show differs.

#include "console_capture.h"
#include "fake_player_backend.h"

#include "catalogue/models/channel_model.h"
#include "platform/keep_awake.h"
#include "ui/player/player_page_state.h"

#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QList>
#include <QTest>
#include <memory>
#include <optional>

namespace pagepolicy {

inline const QString primary = QStringLiteral("http://127.0.0.1:1/primary.m3u8");
inline const QString fallback = QStringLiteral("http://127.0.0.1:1/fallback.m3u8");
inline const QString channelName = QStringLiteral("News One");
// What a player's failure says when the page was closed under it.
inline const QString released = QStringLiteral("the player has been released");

// "News One" in News at the address, with the fallback address or without one.
inline telvora::Channel newsChannel(bool withFallback, const QString &address = primary)
{
    return telvora::Channel(QStringLiteral("news"), channelName, QString(), address,
                            withFallback ? std::optional<QStringView>(fallback) : std::nullopt, QStringLiteral("News"));
}

// How the players of one address end.
enum class Outcome { Plays, CannotStart, FailsAtProperty, FailsAtOpen, FailsAtPlay };

inline PlayerScript scriptFor(Outcome outcome, const QString &message)
{
    using Step = PlayerScript::Step;
    switch (outcome) {
    case Outcome::Plays:
        return {};
    case Outcome::CannotStart:
        return {Step::Create, message};
    case Outcome::FailsAtProperty:
        return {Step::SetProperty, message};
    case Outcome::FailsAtOpen:
        return {Step::Open, message};
    case Outcome::FailsAtPlay:
        return {Step::Play, message};
    }
    return {};
}

// When the page is closed: never, during the n-th attempt's wait or open
// ("wait 1", "open 2"), or once the attempts are over ("end").
struct Closing {
    QString moment = QStringLiteral("never");
    bool duringWait(int attempt) const { return moment == QStringLiteral("wait %1").arg(attempt); }
    bool duringOpen(int attempt) const { return moment == QStringLiteral("open %1").arg(attempt); }
    bool atTheEnd() const { return moment == QLatin1String("end"); }
    bool never() const { return moment == QLatin1String("never"); }
};

// Players that end as the outcomes say, failing with "primary refused" and
// "fallback refused" (no fallback outcome: the channel has no fallback); the
// attempt that the page is closed in while it opens holds its open.
inline std::shared_ptr<FakePlayerFactory> scriptedFactory(Outcome primaryOutcome, std::optional<Outcome> fallbackOutcome,
                                                          const Closing &closing)
{
    auto factory = std::make_shared<FakePlayerFactory>();
    factory->scripts.insert(primary, scriptFor(primaryOutcome, QStringLiteral("primary refused")));
    if (fallbackOutcome)
        factory->scripts.insert(fallback, scriptFor(*fallbackOutcome, QStringLiteral("fallback refused")));
    if (closing.duringOpen(1))
        factory->scripts[primary].holdOpen = true;
    if (closing.duringOpen(2))
        factory->scripts[fallback].holdOpen = true;
    return factory;
}

// The columns of the pages' table of attempts, in this order: how the
// primary's and the fallback's players end (no fallback outcome: no fallback
// address), when the page is closed, the phase it shows at the end, the lines
// it printed, the players it made and those it released before the end. A
// page's own columns follow.
inline void addAttemptColumns()
{
    QTest::addColumn<Outcome>("primaryOutcome");
    QTest::addColumn<std::optional<Outcome>>("fallbackOutcome");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<telvora::PlayerPhase>("phase");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("created");
    QTest::addColumn<int>("releasedBeforeTheEnd");
}

// The current row's value in a column, as QFETCH reads it.
template<typename T>
T fetchColumn(const char *name)
{
    return *static_cast<T *>(QTest::qData(name, qMetaTypeId<T>()));
}

// A row of those columns, read by the test function.
struct AttemptRow {
    Outcome primaryOutcome;
    std::optional<Outcome> fallbackOutcome;
    Closing closing;
    telvora::PlayerPhase phase;
    QStringList lines;
    int created;
    int releasedBeforeTheEnd;

    static AttemptRow fetch()
    {
        return {fetchColumn<Outcome>("primaryOutcome"), fetchColumn<std::optional<Outcome>>("fallbackOutcome"),
                Closing{fetchColumn<QString>("closing")}, fetchColumn<telvora::PlayerPhase>("phase"),
                fetchColumn<QStringList>("lines"), fetchColumn<int>("created"), fetchColumn<int>("releasedBeforeTheEnd")};
    }
};

// Gives the page its channel and players, and the test's wait and clock
// when given, and starts it.
template<typename State>
void startPage(State &state, const telvora::Channel &channel, std::shared_ptr<FakePlayerFactory> factory,
               FakeWait *wait = nullptr)
{
    state.setChannel(channel);
    state.setPlayerFactory(std::move(factory));
    if constexpr (requires(State &page, FakeWait &test) { page.setWait(test.function()); }) {
        if (wait) {
            state.setWait(wait->function());
            state.setClock(wait->clock());
        }
    }
    state.init();
}

// Ends a row's attempts: closes the page if the row closes it once they are
// over, then checks what the page has done, closed or not: the phase, the
// lines printed, the players made and released; the error view has shown at
// most once, since a page stays in Loading during its fallback. The test goes
// on only if QTest::currentTestFailed() is false.
inline void endAttempts(const AttemptRow &row, telvora::PlayerPageState &state, const ConsoleCapture &console,
                        const FakePlayerFactory &factory, const QSignalSpy &errorShown)
{
    if (row.closing.atTheEnd())
        state.dispose();
    QCOMPARE(state.phase(), row.phase);
    QCOMPARE(console.lines(), row.lines);
    QCOMPARE(int(factory.players.size()), row.created);
    QCOMPARE(factory.releasedCount(), row.releasedBeforeTheEnd);
    QCOMPARE(errorShown.count(), row.phase == telvora::PlayerPhase::Failed ? 1 : 0);
}

// A list of three channels a page is opened from, "One", "Two" and "Three"
// at their own addresses; the page opens with One.
inline QString lineupAddress(const QString &name)
{
    return QStringLiteral("http://127.0.0.1:1/%1.m3u8").arg(name.toLower());
}

inline QList<telvora::Channel> threeChannels()
{
    QList<telvora::Channel> channels;
    for (const QString name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        channels.append(telvora::Channel(name.toLower(), name, QString(), lineupAddress(name), std::nullopt, QStringLiteral("News")));
    return channels;
}

// When the viewer switches channels, on a page opened with One of three:
// while One is still opening, once it plays, or on its error view. Then the
// presses (+1 next, -1 previous), and when each comes after the one before:
// "together" (before the page gets to act on them), "opening" (once the
// channel chosen before is opening its stream) or "waiting" (while the engine
// page waits before opening it); and whether the page is closed right after
// the last press.
struct SwitchRow {
    QString moment;
    QList<int> presses;
    QString between;
    bool closedAfter;
    QString chosen;           // the channel the page shows after the presses
    QStringList opened;       // the addresses players were made for or loaded, in order
    QStringList linesAfter;   // the page's lines from the first press on
    int made;                 // the players made, the first one included

    static void addColumns()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("closedAfter");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("linesAfter");
        QTest::addColumn<int>("made");
    }

    static SwitchRow fetch()
    {
        return {fetchColumn<QString>("moment"), fetchColumn<QList<int>>("presses"), fetchColumn<QString>("between"),
                fetchColumn<bool>("closedAfter"), fetchColumn<QString>("chosen"), fetchColumn<QStringList>("opened"),
                fetchColumn<QStringList>("linesAfter"), fetchColumn<int>("made")};
    }

    // Players for the three addresses: One holds its open ("loading") or
    // fails it ("error"); a channel pressed past while it opens holds its open.
    // The others play.
    std::shared_ptr<FakePlayerFactory> factory() const
    {
        auto made = std::make_shared<FakePlayerFactory>();
        if (moment == QLatin1String("loading"))
            made->scripts[lineupAddress(QStringLiteral("One"))].holdOpen = true;
        if (moment == QLatin1String("error"))
            made->scripts.insert(lineupAddress(QStringLiteral("One")), {PlayerScript::Step::Open, QStringLiteral("one refused")});
        if (between == QLatin1String("opening")) {
            for (const QString name : {QStringLiteral("Two"), QStringLiteral("Three")}) {
                if (name != chosen)
                    made->scripts[lineupAddress(name)].holdOpen = true;
            }
        }
        return made;
    }
};

// The addresses the factory's players were made for or loaded, in order
// (a page loads only into its latest player).
inline QStringList openedAddresses(const FakePlayerFactory &factory)
{
    QStringList addresses;
    for (const auto &player : factory.players)
        addresses << player->addresses;
    return addresses;
}

// Switches keep-awake off as often as a failed case left it on, so that the
// next case starts with the display free to sleep.
inline void releaseKeepAwake()
{
    while (telvora::KeepAwake::holders() > 0)
        telvora::KeepAwake::disable();
}

} // namespace pagepolicy

Q_DECLARE_METATYPE(pagepolicy::Outcome)
Q_DECLARE_METATYPE(std::optional<pagepolicy::Outcome>)
Q_DECLARE_METATYPE(telvora::PlayerPhase)
