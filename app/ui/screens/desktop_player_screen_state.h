#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/mpv_player_backend.h"
#include "engine/player_backend.h"
#include "ui/player/player_page_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <chrono>
#include <functional>
#include <memory>

namespace telvora {

// The engine player page's state: one attempt after another to open the
// channel's stream on a fresh player, falling back once to the channel's
// fallback address, and the flags the page shows from. The page gives it its
// channel when it is made. Its players come from a factory (libmpv's unless
// another is given), and the wait before each attempt from a wait function,
// so that both can be driven without video or real time.
class DesktopPlayerScreenState : public PlayerPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)
    Q_PROPERTY(bool isPlayerCreated READ isPlayerCreated NOTIFY isPlayerCreatedChanged)
    Q_PROPERTY(QObject *videoController READ videoController NOTIFY videoControllerChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
public:
    // What the player area shows in each phase of the attempt.
    enum class View { Loading = int(PlayerPhase::Loading), Error = int(PlayerPhase::Failed), Video = int(PlayerPhase::Ready) };
    Q_ENUM(View)

    // Completes after the given time.
    using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds startDelay{250};

    explicit DesktopPlayerScreenState(QObject *parent = nullptr);
    // Disposes, if the page has not done so.
    ~DesktopPlayerScreenState() override;

    // What pages made from now on use; null or empty brings back libmpv's
    // players and the event loop's timer.
    static void setDefaultPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { DefaultFactory::set(std::move(factory)); }
    static void setDefaultWait(Wait wait);

    // What this page waits with; set before init.
    void setWait(Wait wait) { m_wait = std::move(wait); }

    // Clears the error and starts again from the primary address.
    Q_INVOKABLE void retry();

    bool isInitialized() const { return m_isInitialized; }
    bool isPlayerCreated() const { return m_isPlayerCreated; }
    std::shared_ptr<PlayerBackend> player() const { return m_player; }
    // The current player's video output (an MpvVideoController for libmpv's).
    QObject *videoController() const { return m_videoController; }
    View view() const { return View(phase()); }

signals:
    void isInitializedChanged();
    void isPlayerCreatedChanged();
    void videoControllerChanged();

private:
    using DefaultFactory = DefaultPlayerFactory<DesktopPlayerScreenState, mpv::MpvPlayerBackendFactory>;

    bool isReady() const override { return m_isInitialized; }
    std::shared_ptr<PlayerBackend> playingPlayer() const override { return m_player; }
    void startFirstAttempt() override;
    void releaseOnDispose() override;

    // One attempt; never fails. With useFallback it plays the fallback address.
    QCoro::Task<> initializePlayer(bool useFallback = false);

    void setFlags(bool hasError, bool isInitialized);
    void setPlayerCreated(bool created);

    Wait m_wait;

    std::shared_ptr<PlayerBackend> m_player;
    QPointer<QObject> m_videoController;
    bool m_isInitialized = false;
    bool m_isPlayerCreated = false;
};

} // namespace telvora
