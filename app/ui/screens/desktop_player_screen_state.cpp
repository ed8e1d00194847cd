/*
 * Runs each attempt to play a channel as a coroutine that releases the old player, waits, creates
 * a new one and opens it. The first attempt and retry both start at the primary address, and a
 * failure there leads to one more run with the fallback address if the channel has one. The
 * created flag tells whether a player still needs releasing, and the initialized flag whether
 * playback was started.
 */
#include "ui/screens/desktop_player_screen_state.h"

#include "ui/utils/start_without_waiting.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <optional>

namespace telvora {

namespace {

void print(const QString &line)
{
    qDebug().noquote() << line;
}

QCoro::Task<> timerWait(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

// A static inside the function is built on first use, so it does not depend on the order in which
// other statics are initialised.
DesktopPlayerScreenState::Wait &defaultWait()
{
    static DesktopPlayerScreenState::Wait wait;
    return wait;
}

} // namespace

// The default wait is copied at construction, so a later setDefaultWait does not change this page.
// An empty function tests false and gives way to the timer.
DesktopPlayerScreenState::DesktopPlayerScreenState(QObject *parent)
    : PlayerPageState(DefaultFactory::get(), parent), m_wait(defaultWait() ? defaultWait() : Wait(timerWait))
{
}

void DesktopPlayerScreenState::setDefaultWait(Wait wait)
{
    defaultWait() = std::move(wait);
}

DesktopPlayerScreenState::~DesktopPlayerScreenState()
{
    dispose();
}

void DesktopPlayerScreenState::startFirstAttempt()
{
    startWithoutWaiting(initializePlayer());
}

void DesktopPlayerScreenState::retry()
{
    if (!isMounted())
        return;
    setFlags(false, false);
    startWithoutWaiting(initializePlayer());
}

void DesktopPlayerScreenState::releaseOnDispose()
{
    // The flag decides, not the pointer: m_player keeps pointing at a player that an attempt has
    // already released.
    if (m_isPlayerCreated)
        startWithoutWaiting(m_player->release());
}

QCoro::Task<> DesktopPlayerScreenState::initializePlayer(bool useFallback)
{
    // After each wait the page may be gone: `self` says whether this object
    // still exists, and mounted() whether its page is still shown. Once the
    // page has closed, the attempt changes nothing, creates no player and
    // starts no fallback; the player it made was released by dispose. What
    // the attempt needs after a wait is copied first, as the state may be gone.
    const QPointer<DesktopPlayerScreenState> self(this);
    const auto mounted = [&self] { return self && self->isMounted(); };
    const Channel channel = this->channel();
    const std::shared_ptr<PlayerBackendFactory> factory = playerFactory();
    const Wait wait = m_wait;

    // The player of the previous attempt goes first.
    if (m_isPlayerCreated) {
        // This copy keeps the player alive until its release completes, even if the page state is
        // destroyed meanwhile.
        const std::shared_ptr<PlayerBackend> previous = m_player;
        std::optional<QString> releaseError;
        try {
            co_await previous->release();
        } catch (const std::exception &e) {
            releaseError = QString::fromUtf8(e.what());
        }
        if (releaseError)
            print(QStringLiteral("Error disposing existing player: ") + *releaseError);
        if (!self)
            co_return;
        setPlayerCreated(false);
    }

    // The message is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the fallback below needs one.
    QString error;
    try {
        co_await wait(startDelay);
        if (!mounted())
            co_return;
        const QString address = (useFallback && channel.fallbackUrl() ? *channel.fallbackUrl() : channel.streamUrl()).toString();
        print(QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(channel.name(), address));

        const std::shared_ptr<PlayerBackend> player = factory->create(MediaSource{address});
        // Stored and flagged before the first co_await on it, so that closing the page while the
        // stream is still opening finds this player and releases it.
        m_player = player;
        setPlayerCreated(true);
        m_videoController = player->videoOutput();
        emit videoControllerChanged();

        co_await player->setEngineProperty(QStringLiteral("hwdec"), QStringLiteral("auto"));
        co_await player->open();
        co_await player->play();
        if (mounted())
            setFlags(false, true);
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }

    print(QStringLiteral("Desktop player error: ") + error);
    if (!mounted())
        co_return;
    // The nested run gets true, so its own failure skips this branch and sets the error. It first
    // releases the player that failed, if one was created, and waits the 250 ms start delay again.
    if (!useFallback && channel.fallbackUrl()) {
        print(QStringLiteral("Primary URL failed on desktop player, attempting fallback..."));
        co_await initializePlayer(true);
        co_return;
    }
    setFlags(true, false);
}

void DesktopPlayerScreenState::setFlags(bool hasError, bool isInitialized)
{
    // The new value is stored before setHasError runs, so code reached from there already reads
    // the right isReady().
    const bool initializedChanged = std::exchange(m_isInitialized, isInitialized) != isInitialized;
    setHasError(hasError);
    if (initializedChanged)
        emit isInitializedChanged();
    updateView();
}

void DesktopPlayerScreenState::setPlayerCreated(bool created)
{
    if (std::exchange(m_isPlayerCreated, created) != created)
        emit isPlayerCreatedChanged();
}

} // namespace telvora
