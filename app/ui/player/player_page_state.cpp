/*
 * Drives a player page from init to dispose. startAttempt numbers an attempt, attempt makes or
 * reloads the player and runs the page's steps as a coroutine, and updateView hands a ready player
 * to the media session and the controls. What a coroutine may still do after a wait depends on
 * m_attempt, which new attempts and switches raise, and within a recovery also on m_recoveryStep.
 * The player's signals lead to pictureStopped and pictureMoved, which begin and end a recovery,
 * while reconnectLater schedules its next attempt or shows the error.
 */
#include "ui/player/player_page_state.h"

#include "engine/player_error.h"
#include "platform/image_cache/logo_image_provider.h"
#include "platform/keep_awake.h"
#include "ui/player/player_engines.h"
#include "ui/player/start_without_waiting.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QTimer>
#include <algorithm>

namespace telvora {

namespace {

QString addressOf(const Channel &channel, bool useFallback)
{
    return (useFallback && channel.fallbackUrl() ? *channel.fallbackUrl() : channel.streamUrl()).toString();
}

QString protectedStreamMessage(const StreamOptions &options)
{
    // The protection's name comes from the playlist and may be any length, so at most 100
    // characters of it go into the message.
    const QString system = options.protection().isEmpty() ? QStringLiteral("a license key")
                                                          : QStringLiteral("\"%1\"").arg(options.protection().left(100));
    return QStringLiteral("the stream is DRM-protected (%1 in the playlist); protected streams are not played").arg(system);
}

} // namespace

PlayerPageState::PlayerPageState(PlayerEngine engine, ConsoleTexts texts, QObject *parent)
    : QObject(parent), m_engine(engine), m_texts(std::move(texts)), m_clock([] { return std::chrono::steady_clock::now(); })
{
    // statusText is built from the phase, the pause state and the recovering flag, so a change in
    // any of them must announce it.
    connect(this, &PlayerPageState::viewChanged, this, &PlayerPageState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::stateChanged, this, &PlayerPageState::statusTextChanged);
    connect(&m_mediaSession, &PlayerMediaSession::nextRequested, this, &PlayerPageState::nextChannel);
    connect(&m_mediaSession, &PlayerMediaSession::previousRequested, this, &PlayerPageState::previousChannel);
}

PlayerPageState::~PlayerPageState() = default;

QCoro::Task<> PlayerPageState::timerWait(std::chrono::milliseconds duration)
{
    // The timer is a local of the coroutine, so it lives in its frame until the wait is over.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

void PlayerPageState::init()
{
    // m_started is never cleared, so a page that was disposed cannot be opened again.
    if (m_started)
        return;
    m_started = true;
    m_mounted = true;
    // The services fill in only what no setter has given; the checks after this block cover both a
    // page without services and services that left something empty.
    if (const ScreenServices *services = ScreenServices::of(this)) {
        if (!m_playerFactory)
            m_playerFactory = services->playerFactory(m_engine);
        if (!m_wait)
            m_wait = services->wait();
        m_controls.setSoundChoice(services->soundChoice());
    }
    if (!m_playerFactory)
        m_playerFactory = ownPlayerFactory(m_engine);
    if (!m_wait)
        m_wait = timerWait;
    // From here m_lineup holds the list, and the lineup property reads empty once the entries are
    // cleared.
    m_lineup = ChannelLineup::fromVariantList(m_lineupEntries, m_channel);
    m_lineupEntries.clear();
    if (m_lineup.canStep())
        emit canSwitchChannelChanged();
    KeepAwake::enable();
    if (!m_mediaSession.hasLogoCache())
        m_mediaSession.setLogoCache(imagecache::LogoImageProvider::cacheOf(qmlEngine(this)));
    m_mediaSession.start(m_channel);
    m_mediaSession.setCanSwitchChannel(m_lineup.canStep());
    startAttempt();
}

void PlayerPageState::setChannel(const Channel &channel)
{
    m_channel = channel;
    emit channelChanged();
}

void PlayerPageState::dispose()
{
    if (!m_mounted)
        return;
    // Cleared before anything is let go of: every ticket stops being current, so a coroutine that
    // wakes later leaves the page alone.
    m_mounted = false;
    setRecovering(false);
    KeepAwake::disable();
    m_mediaSession.stop();
    m_controls.leaveFullScreen();
    if (m_player)
        releaseWithoutWaiting(m_player);
    closed();
}

void PlayerPageState::retry()
{
    if (!m_mounted || !m_hasError)
        return;
    // The view goes back to loading before the attempt starts, because the coroutine runs at once
    // up to its first real wait.
    setHasError(false);
    updateView();
    startAttempt();
}

void PlayerPageState::switchChannel(int direction)
{
    if (!m_mounted || !m_lineup.canStep())
        return;
    setChannel(m_lineup.step(direction));
    m_mediaSession.start(m_channel);
    // After a failure the next channel starts afresh, as Retry does.
    const bool keep = !m_hasError && !m_recovering;
    // Presses queued together keep the player only if each of them could. Two quick presses from
    // the error view: the first gives false and clears the error, the second finds keep true, and
    // the result stays false.
    m_switchKeepsPlayer = m_switchQueued ? m_switchKeepsPlayer && keep : keep;
    // The attempt under way no longer counts from here.
    ++m_attempt;
    setHasError(false);
    setRecovering(false);
    leaveReady();
    updateView();
    // updateView announces only a change of phase; a switch made while already loading changes
    // just the name in the text.
    emit statusTextChanged();
    // Only the first press queues the call. Three quick presses move m_channel three times, yet
    // one attempt starts, for the third channel.
    if (std::exchange(m_switchQueued, true))
        return;
    // Queued with the page as its context, the call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        m_switchQueued = false;
        if (!m_mounted || handOver(m_channel, m_lineup.toVariantList()))
            return;
        // A protected channel fails before any load: the player must not
        // play the channel left behind the error view.
        startAttempt(m_switchKeepsPlayer && m_player && keepsPlayerOnSwitch() && !m_channel.streamOptions().isProtected());
    }, Qt::QueuedConnection);
}

bool PlayerPageState::handleKey(int key, int modifiers)
{
    // A key that acts on the controls counts as input over the player, which
    // shows them; only while the player plays, as they are hidden otherwise.
    // A page that recovers keeps its controls' keys between its attempts.
    const bool playing = phase() == PlayerPhase::Ready || m_recovering;
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_ChannelUp:
        nextChannel();
        return m_lineup.canStep();
    case Qt::Key_PageUp:
    case Qt::Key_ChannelDown:
        previousChannel();
        return m_lineup.canStep();
    case Qt::Key_Backspace:
    case Qt::Key_Back:
        emit backRequested();
        return true;
    case Qt::Key_Left:
        // Only Alt by itself makes Left go back. The keypad bit is masked out, as some platforms
        // set it for arrow keys.
        if ((modifiers & Qt::KeyboardModifierMask & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        emit backRequested();
        return true;
    case Qt::Key_Escape:
        // Full screen outlives a switch to a channel that is still loading
        // or failed: Escape leaves it first, whatever the page shows.
        if (!m_controls.isFullScreen()) {
            emit backRequested();
            return true;
        }
        m_controls.leaveFullScreen();
        break;
    case Qt::Key_Space:
        if (!playing)
            return false;
        m_controls.togglePause();
        break;
    case Qt::Key_F:
        if (!playing)
            return false;
        m_controls.toggleFullScreen();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab shows the controls, so that it can move into them; the focus
        // moves on as usual.
        if (playing)
            m_controls.userActed();
        return false;
    default:
        return false;
    }
    // Escape can get here while the page loads or has failed; it has left full screen, but there
    // are no controls to show.
    if (playing)
        m_controls.userActed();
    return true;
}

PlayerPhase PlayerPageState::phase() const
{
    // The error outranks isReady, so the phase is Failed even before the page has left its ready
    // state.
    if (m_hasError)
        return PlayerPhase::Failed;
    return isReady() ? PlayerPhase::Ready : PlayerPhase::Loading;
}

QString PlayerPageState::statusText() const
{
    const QString status = spokenPlayerStatus(phase(), m_mediaSession.isPaused(), m_recovering);
    // While a channel loads, its name is said with it: a switch is heard.
    if (phase() == PlayerPhase::Loading)
        return m_channel.name().toString() + QStringLiteral(", ") + status;
    return status;
}

void PlayerPageState::print(const QString &line)
{
    qDebug().noquote() << line;
}

void PlayerPageState::releaseWithoutWaiting(std::shared_ptr<PlayerBackend> player)
{
    // The player is passed as a parameter, not captured: parameters live in the coroutine's frame,
    // while captures would go with the temporary lambda. The frame's share keeps the player alive
    // until release ends.
    startWithoutWaiting([](std::shared_ptr<PlayerBackend> player) -> QCoro::Task<> {
        try {
            co_await player->release();
        } catch (const std::exception &) {
        }
    }(std::move(player)));
}

void PlayerPageState::startAttempt(bool keptPlayer)
{
    // Raised first, since attempt copies the number into its ticket as it begins.
    ++m_attempt;
    startWithoutWaiting(attempt(false, keptPlayer));
}

QCoro::Task<> PlayerPageState::attempt(bool useFallback, bool keptPlayer)
{
    // What the attempt needs after a wait is copied first, as the state may be gone.
    const Ticket ticket{this, m_attempt};
    const Channel channel = m_channel;
    const std::shared_ptr<PlayerBackendFactory> factory = m_playerFactory;
    const ConsoleTexts texts = m_texts;
    // The kept player has had the page's own steps; only playing is left.
    const QList<PlayerStep> steps = keptPlayer ? QList<PlayerStep>{&PlayerBackend::play} : playerSteps();

    // co_await is not allowed in a catch block, so the failure's text is carried out of it and
    // handled below, where the fallback can be awaited.
    QString error;
    try {
        if (!keptPlayer) {
            // The page lets go of its player before any wait, so signals the old one still sends
            // fail the current player checks in watchPlayer.
            std::shared_ptr<PlayerBackend> previous = std::exchange(m_player, nullptr);
            if (previous)
                emit playerChanged();
            co_await prepareAttempt(std::move(previous));
            if (!ticket.isCurrent())
                co_return;
        }

        const StreamOptions &options = channel.streamOptions();
        if (options.isProtected())
            throw PlayerError(protectedStreamMessage(options));
        MediaSource source = sourceFor(addressOf(channel, useFallback));
        source.headers = options.headers();
        // A share of its own keeps the player alive through the waits, even if the page drops it
        // meanwhile.
        std::shared_ptr<PlayerBackend> player = m_player;
        if (keptPlayer) {
            co_await player->load(source);
            // The page still holds the player: whoever ended the attempt decides about it.
            if (!ticket.isCurrent())
                co_return;
        } else {
            player = factory->create(source);
            m_controls.applySoundChoice(*player);
            setPlayer(player);
        }
        for (const PlayerStep step : steps) {
            co_await (player.get()->*step)();
            if (!ticket.isCurrent()) {
                // Whoever ended the attempt has let go of the player already
                // (releasing it again is harmless), unless a switch keeps it.
                if (!ticket.page || ticket.page->m_player != player)
                    releaseWithoutWaiting(player);
                co_return;
            }
        }
        // A new player is watched only now, so a failure during its steps arrives as an exception
        // and not as a stopped picture as well. attemptSucceeded must come before updateView,
        // which reads isReady.
        watchPlayer(player);
        attemptSucceeded(player);
        updateView();
        // What the player reported while the last steps completed.
        if (!player->errorText().isEmpty())
            pictureStopped(player->errorText(), true);
        else if (player->hasFrame() && !player->isStalled())
            pictureMoved();
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }

    // An attempt for a channel no longer chosen ends without a word.
    if (ticket.isSuperseded())
        co_return;
    print(texts.failure + error);
    // A closed or destroyed page does not count as superseded: its failure is still printed, but
    // nothing follows it.
    if (!ticket.isCurrent())
        co_return;
    if (!useFallback && channel.fallbackUrl()) {
        print(texts.fallingBack);
        // Runs under the same attempt number. If the fallback fails too, useFallback is true
        // there, so that call goes on to the recovery or the error view and this one just ends.
        co_await attempt(true, keptPlayer);
        co_return;
    }
    if (m_recovering) {
        reconnectLater();
        co_return;
    }
    setHasError(true);
    updateView();
}

void PlayerPageState::watchPlayer(const std::shared_ptr<PlayerBackend> &player)
{
    // Only the page's current player counts: one let go of may still report.
    // A player kept across a switch is followed once.
    PlayerBackend *watched = player.get();
    // m_watchedPlayer is a QPointer and turns null when its player is destroyed, so a new player
    // at the same address is still followed.
    if (std::exchange(m_watchedPlayer, watched) == watched)
        return;
    connect(watched, &PlayerBackend::playbackFailed, this, [this, watched](const QString &message) {
        if (m_player.get() == watched)
            pictureStopped(message, true);
    });
    connect(watched, &PlayerBackend::stalledChanged, this, [this, watched] {
        if (m_player.get() != watched || !watched->errorText().isEmpty())
            return;
        if (watched->isStalled())
            pictureStopped(QStringLiteral("no new picture for a while"), false);
        else if (watched->hasFrame())
            pictureMoved();
    });
    connect(watched, &PlayerBackend::firstFrameShown, this, [this, watched] {
        if (m_player.get() == watched && watched->errorText().isEmpty() && !watched->isStalled())
            pictureMoved();
    });
}

void PlayerPageState::pictureStopped(const QString &reason, bool gaveUp)
{
    if (!m_mounted || m_hasError)
        return;
    // Only the first stop starts the schedule; further stops in the same recovery count against
    // the same start time.
    if (!m_recovering) {
        m_reconnects.start(m_clock());
        print(QStringLiteral("Stream stopped%1: %2").arg(m_texts.onPlayer, reason));
        setRecovering(true);
    }
    if (gaveUp) {
        reconnectLater();
        return;
    }
    // The raised step makes earlier waits of the recovery lapse. Stalled at step 1, then failed:
    // reconnectLater moves to step 2, and the patience wait wakes, finds 2 instead of 1 and ends.
    startWithoutWaiting(awaitStalledPlayer(m_player.get(), ++m_recoveryStep));
}

QCoro::Task<> PlayerPageState::awaitStalledPlayer(PlayerBackend *stalled, quint64 recovery)
{
    const Ticket ticket{this, m_attempt};
    co_await m_wait(stallPatience);
    // The order matters: the ticket proves the page exists before its members are read, and the
    // raw pointer is used only once it matches the page's player, which keeps it alive.
    if (!ticket.isCurrent() || m_recoveryStep != recovery || m_player.get() != stalled || !stalled->isStalled())
        co_return;
    reconnectLater(stallPatience);
}

void PlayerPageState::pictureMoved()
{
    if (!m_recovering)
        return;
    // Cancels a reconnect still waiting, so a player that recovers by itself is kept.
    ++m_recoveryStep;
    print(QStringLiteral("Reconnected%1").arg(m_texts.onPlayer));
    setRecovering(false);
}

void PlayerPageState::reconnectLater(std::chrono::milliseconds waited)
{
    const quint64 recovery = ++m_recoveryStep;
    const std::optional<std::chrono::milliseconds> delay = m_reconnects.next(m_clock());
    if (!delay) {
        print(QStringLiteral("Gave up reconnecting%1 after %2 s")
                  .arg(m_texts.onPlayer)
                  .arg(std::chrono::duration_cast<std::chrono::seconds>(m_reconnects.elapsed(m_clock())).count()));
        // A stalled player could still wake up behind the error view.
        if (m_player)
            releaseWithoutWaiting(m_player);
        // Set before the recovery ends, as setRecovering announces the status text and its readers
        // must find the phase failed, not playing.
        setHasError(true);
        setRecovering(false);
        leaveReady();
        updateView();
        return;
    }
    // Time already spent on the patience counts towards the delay: of 5000 ms, 3000 remain after a
    // 2000 ms patience, and of 1000 ms none, never a negative wait.
    const std::chrono::milliseconds remaining = std::max(*delay - waited, std::chrono::milliseconds(0));
    print(QStringLiteral("Reconnecting%1 in %2 s (attempt %3)...")
              .arg(m_texts.onPlayer)
              .arg(double(remaining.count()) / 1000.0)
              .arg(m_reconnects.attempts()));
    startWithoutWaiting(reconnectAfter(remaining, recovery));
}

QCoro::Task<> PlayerPageState::reconnectAfter(std::chrono::milliseconds delay, quint64 recovery)
{
    const Ticket ticket{this, m_attempt};
    // With nothing left to wait for, the next attempt starts within the caller's own call.
    if (delay.count() > 0)
        co_await m_wait(delay);
    if (!ticket.isCurrent() || m_recoveryStep != recovery)
        co_return;
    // m_recovering stays set through the new attempt, so its failure comes back to reconnectLater
    // instead of the error view.
    leaveReady();
    updateView();
    startAttempt();
}

void PlayerPageState::setRecovering(bool recovering)
{
    if (std::exchange(m_recovering, recovering) == recovering)
        return;
    emit recoveringChanged();
    emit statusTextChanged();
}

void PlayerPageState::setPlayer(std::shared_ptr<PlayerBackend> player)
{
    m_player = std::move(player);
    emit playerChanged();
}

void PlayerPageState::setHasError(bool hasError)
{
    if (std::exchange(m_hasError, hasError) != hasError)
        emit hasErrorChanged();
}

void PlayerPageState::updateView()
{
    const PlayerPhase now = phase();
    // Outside Ready both get null, so neither media keys nor the controls can act on a player that
    // is loading or has failed. This runs even when the phase is unchanged, as the player may be
    // another.
    const std::shared_ptr<PlayerBackend> playing = now == PlayerPhase::Ready ? m_player : nullptr;
    m_mediaSession.follow(playing);
    m_controls.setPlayer(playing.get());
    // The new phase is stored before the signal, so a listener that calls updateView again does
    // not set it off twice.
    if (std::exchange(m_shownPhase, now) != now)
        emit viewChanged();
}

} // namespace telvora
