#pragma once

#include "catalogue/models/channel_model.h"
#include "ui/player/channel_lineup.h"
#include "engine/player_backend.h"
#include "ui/player/player_controls.h"
#include "ui/player/player_media_session.h"
#include "ui/player/reconnect_schedule.h"
#include "ui/player/spoken_player_status.h"
#include "ui/shell/screen_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>

namespace telvora {

// What both player pages' states share: the channel and the list it was
// opened from, the players' factory, keep-awake and the desktop's media
// controls while the page is open, the page's controls and keys, the error
// flag, what a screen reader says, and the attempt to play the channel.
//
// An attempt runs the page's own steps in this order: prepareAttempt (the
// previous attempt's player is handed over to be let go of, and the page may
// wait), a player made from sourceFor(address) with the channel's request
// headers, playerSteps on it, then attemptSucceeded. A DRM-protected channel
// fails there instead, before any player is made. The address is the channel's primary one; when a step
// fails, the failure is printed after the page's failure text and the attempt
// goes on once to the fallback address (printing the page's fallback text),
// or else shows the error. After each step that waits the attempt goes on only
// while it still counts: its page exists and is open, and no newer attempt has
// started; otherwise it changes nothing, makes no player and starts no
// fallback. While the attempt is ready, the media controls and the page's
// controls follow its player.
//
// Switching to the next or previous channel of the list makes that channel
// the page's at once (name, media controls, the loading view) and abandons
// the attempt under way, which then changes nothing, prints nothing and lets
// go of its player; the new channel's attempt starts once the event loop has
// handled the input queued before it, so presses that arrive together open
// only the last channel chosen. A page whose players can load another source
// keeps its player for that attempt: the chosen channel's address (then its
// fallback, once) is loaded into it, without the page's own preparation. A
// switch from the error view or a recovery, or to a protected channel, makes
// the full attempt instead.
//
// Once playing, the page watches its player. When the picture stops (the
// player failed, its stream ended, or it stalled and did not come back within
// stallPatience), the page is recovering: it says so, and makes new attempts
// from the primary address as the reconnect schedule says, each in the
// skeleton above (fallback included), the stopped player kept on show until
// the next attempt lets go of it. A player that moves again, or a new one that
// shows its first picture, ends the recovery; an attempt that would start past
// the schedule's bound gives up with the error view. A switch or the close
// ends a recovery at once, as it ends an attempt.
//
// A page opens with init and closes with dispose, each once. A page's
// destructor must dispose: this base's cannot, as the page's own steps are
// gone by then.
class PlayerPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("the base of the player pages' states")
    Q_PROPERTY(telvora::Channel channel READ channel WRITE setChannel NOTIFY channelChanged)
    // The channels the page was opened from, in the order shown (channel
    // values); set before init. Empty: the channel alone.
    Q_PROPERTY(QVariantList lineup READ lineup WRITE setLineup)
    Q_PROPERTY(bool canSwitchChannel READ canSwitchChannel NOTIFY canSwitchChannelChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    // Whether the page shows its loading view, or its error view.
    Q_PROPERTY(bool loading READ isLoading NOTIFY viewChanged)
    Q_PROPERTY(bool failed READ isFailed NOTIFY viewChanged)
    // The picture stopped and the page is bringing it back: the loading
    // indicator shows over whatever the player area shows.
    Q_PROPERTY(bool recovering READ isRecovering NOTIFY recoveringChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(telvora::PlayerControls *controls READ controls CONSTANT)
public:
    // Completes after the given time.
    using Wait = ScreenServices::Wait;
    // The time now, on a clock that only goes forward.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How long a stalled player may take to move again by itself before the
    // page lets go of it; with the player's own notice, the picture has then
    // stood still for about four seconds. The patience stands for the
    // recovery's first wait.
    static constexpr std::chrono::milliseconds stallPatience{2000};

    // The pages' own wait unless told otherwise: the event loop's precise
    // timer, which never ends early (Qt's default, coarse, timer may end a
    // wait up to 5% early).
    static QCoro::Task<> timerWait(std::chrono::milliseconds duration);

    ~PlayerPageState() override;

    // What this page makes its players with; set before init. Unset, init
    // takes the factory of the page's services for its engine, or else the
    // engine's own.
    void setPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { m_playerFactory = std::move(factory); }
    // What this page waits with and reads the time from; set before init.
    void setWait(Wait wait) { m_wait = std::move(wait); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Where the media controls find the channel's logo; set before init.
    // Unset, it is the logo cache behind the page's QML engine.
    void setLogoCache(imagecache::LogoCache *cache) { m_mediaSession.setLogoCache(cache); }

    // Switches keep-awake on, shows the channel in the media controls and
    // starts the first attempt; once.
    void init();
    // Switches keep-awake off, takes the channel out of the media controls,
    // gives the window back from full screen and releases the page's player;
    // once. The page calls it as soon as it leaves the page stack.
    Q_INVOKABLE void dispose();
    // After the last attempt failed: clears the error and starts again from
    // the primary address.
    Q_INVOKABLE void retry();
    // The next or the previous channel of the list, wrapping; nothing while
    // the list holds one channel or the page is closed.
    Q_INVOKABLE void nextChannel() { switchChannel(+1); }
    Q_INVOKABLE void previousChannel() { switchChannel(-1); }
    // The page's keys, all of them (Qt::Key, Qt::KeyboardModifiers); true when
    // the page used the key. Page Down and Channel Up go to the next channel,
    // Page Up and Channel Down to the previous; Escape leaves full screen, or
    // else goes back, as Backspace, Alt+Left and Back do; while the player
    // plays, Space toggles play/pause, F full screen, and Tab shows the
    // controls before it moves into them.
    Q_INVOKABLE bool handleKey(int key, int modifiers = Qt::NoModifier);

    bool hasError() const { return m_hasError; }
    bool isRecovering() const { return m_recovering; }
    // Where the page's attempt stands: failed, ready, or else loading.
    PlayerPhase phase() const;
    bool isLoading() const { return phase() == PlayerPhase::Loading; }
    bool isFailed() const { return phase() == PlayerPhase::Failed; }
    // What a screen reader says about the player: loading, playing, paused or failed.
    QString statusText() const;

    // The channel the page plays: the one it was opened with, until it switches.
    const Channel &channel() const { return m_channel; }
    void setChannel(const Channel &channel);
    QVariantList lineup() const { return m_lineupEntries; }
    void setLineup(const QVariantList &channels) { m_lineupEntries = channels; }
    bool canSwitchChannel() const { return m_lineup.canStep(); }
    // The latest attempt's player: playing, or the one that failed last (kept
    // until the next attempt or the close); null before one is made.
    const std::shared_ptr<PlayerBackend> &player() const { return m_player; }
    PlayerControls *controls() { return &m_controls; }

    void classBegin() override {}
    void componentComplete() override { init(); }

signals:
    void hasErrorChanged();
    void recoveringChanged();
    void channelChanged();
    void canSwitchChannelChanged();
    // The viewer asked to leave the page (a key); the page closes itself.
    void backRequested();
    // The phase moved; each page shows it as its own View.
    void viewChanged();
    void statusTextChanged();
    // player() changed.
    void playerChanged();

protected:
    // The lines a page prints when an attempt fails: before the failure's
    // text, and before it tries the fallback address.
    // While it recovers, its lines name the player with `onPlayer` (" on
    // desktop player", say).
    struct ConsoleTexts {
        QString failure;
        QString fallingBack;
        QString onPlayer;
    };
    // One operation an attempt asks of its new player (open, say).
    using PlayerStep = QCoro::Task<> (PlayerBackend::*)();

    // The page plays with the engine's players unless it is given another factory.
    PlayerPageState(PlayerEngine engine, ConsoleTexts texts, QObject *parent);

    // Prints one line to the console, as the pages' own lines are printed.
    static void print(const QString &line);
    // Releases a player without waiting; a failed release has nobody left to tell.
    static void releaseWithoutWaiting(std::shared_ptr<PlayerBackend> player);

    // The page's steps. prepareAttempt may run on after the page has ended,
    // so it copies what it needs from the page before it waits.
    virtual QCoro::Task<> prepareAttempt(std::shared_ptr<PlayerBackend> previous) = 0;
    // What the player for the address is made for; throws PlayerError to fail the attempt.
    virtual MediaSource sourceFor(const QString &address) = 0;
    virtual QList<PlayerStep> playerSteps() const = 0;
    // Whether a switch loads the chosen channel into the player the page
    // has (PlayerBackend::load) rather than making a new one.
    virtual bool keepsPlayerOnSwitch() const { return false; }
    // The steps have all completed: the page makes itself ready.
    virtual void attemptSucceeded(const std::shared_ptr<PlayerBackend> &player) = 0;
    // Without an error: whether the attempt is ready, its player playing.
    virtual bool isReady() const = 0;
    // The page shows loading again (another channel was chosen): it lets go
    // of what made it ready, and calls updateView if that changed.
    virtual void leaveReady() = 0;
    // What the page lets go of once dispose has closed it and released its player.
    virtual void closed() {}
    // Called when a switch has chosen a channel, before its attempt: true when
    // the page has asked for another page to play it in its place (and makes
    // no attempt of its own).
    virtual bool handOver(const Channel &channel, const QVariantList &lineup)
    {
        Q_UNUSED(channel)
        Q_UNUSED(lineup)
        return false;
    }

    // After the page changed what isReady says.
    void updateView();
    const Wait &wait() const { return m_wait; }

private:
    // Whether an attempt still counts.
    struct Ticket {
        QPointer<PlayerPageState> page;
        quint64 attempt;
        bool isCurrent() const { return page && page->m_mounted && page->m_attempt == attempt; }
        // Another channel was chosen since the attempt started.
        bool isSuperseded() const { return page && page->m_attempt != attempt; }
    };

    void startAttempt(bool keptPlayer = false);
    void switchChannel(int direction);
    // One attempt; never fails. With useFallback it plays the fallback address;
    // with keptPlayer it loads it into the page's player.
    QCoro::Task<> attempt(bool useFallback, bool keptPlayer = false);
    void setPlayer(std::shared_ptr<PlayerBackend> player);
    void setHasError(bool hasError);

    // Follows a player that has started playing: its failure, stalls and pictures.
    void watchPlayer(const std::shared_ptr<PlayerBackend> &player);
    // The current player's picture stopped: it gave up, or it stalled.
    void pictureStopped(const QString &reason, bool gaveUp);
    // Lets go of a stalled player that has not moved again within the patience.
    QCoro::Task<> awaitStalledPlayer(PlayerBackend *stalled, quint64 recovery);
    // The current player shows pictures again: the recovery, if any, is over.
    void pictureMoved();
    // The next attempt of the recovery after the schedule's wait, less what
    // the page has waited already, or the error view.
    void reconnectLater(std::chrono::milliseconds waited = std::chrono::milliseconds(0));
    QCoro::Task<> reconnectAfter(std::chrono::milliseconds delay, quint64 recovery);
    void setRecovering(bool recovering);

    Channel m_channel;
    QVariantList m_lineupEntries;
    ChannelLineup m_lineup;
    PlayerEngine m_engine;
    std::shared_ptr<PlayerBackendFactory> m_playerFactory;
    ConsoleTexts m_texts;
    std::shared_ptr<PlayerBackend> m_player;
    QPointer<PlayerBackend> m_watchedPlayer; // the player watchPlayer follows last
    Wait m_wait;
    Clock m_clock;
    ReconnectSchedule m_reconnects;
    // Counts the steps of recoveries (stops, attempts scheduled, ends): a wait
    // of the recovery counts only while no other step has come since.
    quint64 m_recoveryStep = 0;
    bool m_recovering = false;
    quint64 m_attempt = 0; // counts the attempts started from the primary address, and the switches
    PlayerMediaSession m_mediaSession;
    PlayerControls m_controls;
    PlayerPhase m_shownPhase = PlayerPhase::Loading;
    bool m_hasError = false;
    bool m_mounted = false;
    bool m_started = false;
    bool m_switchQueued = false;
    bool m_switchKeepsPlayer = false; // the presses queued came while the page played or loaded
};

} // namespace telvora
