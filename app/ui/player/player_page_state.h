#pragma once

#include "catalogue/models/channel_model.h"
#include "ui/player/channel_lineup.h"
#include "engine/player_backend.h"
#include "ui/player/player_controls.h"
#include "ui/player/player_media_session.h"
#include "ui/player/spoken_player_status.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QVariantList>
#include <memory>

namespace telvora {

enum class PlayerEngine;

// What both player pages' states share: the channel and the list it was
// opened from, the players' factory, keep-awake and the desktop's media
// controls while the page is open, the page's controls and keys, the error
// flag, what a screen reader says, and the attempt to play the channel.
//
// An attempt runs the page's own steps in this order: prepareAttempt (the
// previous attempt's player is handed over to be let go of, and the page may
// wait), a player made from sourceFor(address), playerSteps on it, then
// attemptSucceeded. The address is the channel's primary one; when a step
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
// only the last channel chosen.
//
// A page opens with init and closes with dispose, each once. A page's
// destructor must dispose: this base's cannot, as the page's own steps are
// gone by then.
class PlayerPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(telvora::Channel channel READ channel WRITE setChannel NOTIFY channelChanged)
    // The channels the page was opened from, in the order shown (channel
    // values); set before init. Empty: the channel alone.
    Q_PROPERTY(QVariantList lineup READ lineup WRITE setLineup)
    Q_PROPERTY(bool canSwitchChannel READ canSwitchChannel NOTIFY canSwitchChannelChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(telvora::PlayerControls *controls READ controls CONSTANT)
public:
    ~PlayerPageState() override;

    // What this page makes its players with; set before init.
    void setPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { m_playerFactory = std::move(factory); }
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
    // A key pressed on the page (Qt::Key, Qt::KeyboardModifiers); true when
    // the page used it. Page Down and Channel Up go to the next channel, Page
    // Up and Channel Down to the previous; Escape leaves full screen, or else
    // goes back, as Backspace, Alt+Left and Back do; while the player plays,
    // its controls' keys (Space, F).
    Q_INVOKABLE bool handleKey(int key, int modifiers = Qt::NoModifier);

    bool hasError() const { return m_hasError; }
    // Where the page's attempt stands: failed, ready, or else loading.
    PlayerPhase phase() const;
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
    struct ConsoleTexts {
        QString failure;
        QString fallingBack;
    };
    // One operation an attempt asks of its new player (open, say).
    using PlayerStep = QCoro::Task<> (PlayerBackend::*)();

    // The page's players come from the engine's default factory unless
    // setPlayerFactory gives another.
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
    // The steps have all completed: the page makes itself ready.
    virtual void attemptSucceeded(const std::shared_ptr<PlayerBackend> &player) = 0;
    // Without an error: whether the attempt is ready, its player playing.
    virtual bool isReady() const = 0;
    // The page shows loading again (another channel was chosen): it lets go
    // of what made it ready, and calls updateView if that changed.
    virtual void leaveReady() = 0;
    // What the page lets go of once dispose has closed it and released its player.
    virtual void closed() {}

    // After the page changed what isReady says.
    void updateView();

private:
    // Whether an attempt still counts.
    struct Ticket {
        QPointer<PlayerPageState> page;
        quint64 attempt;
        bool isCurrent() const { return page && page->m_mounted && page->m_attempt == attempt; }
        // Another channel was chosen since the attempt started.
        bool isSuperseded() const { return page && page->m_attempt != attempt; }
    };

    void startAttempt();
    void switchChannel(int direction);
    // One attempt; never fails. With useFallback it plays the fallback address.
    QCoro::Task<> attempt(bool useFallback);
    void setPlayer(std::shared_ptr<PlayerBackend> player);
    void setHasError(bool hasError);

    Channel m_channel;
    QVariantList m_lineupEntries;
    ChannelLineup m_lineup;
    std::shared_ptr<PlayerBackendFactory> m_playerFactory;
    ConsoleTexts m_texts;
    std::shared_ptr<PlayerBackend> m_player;
    quint64 m_attempt = 0; // counts the attempts started from the primary address, and the switches
    PlayerMediaSession m_mediaSession;
    PlayerControls m_controls;
    PlayerPhase m_shownPhase = PlayerPhase::Loading;
    bool m_hasError = false;
    bool m_mounted = false;
    bool m_started = false;
    bool m_switchQueued = false;
};

} // namespace telvora
