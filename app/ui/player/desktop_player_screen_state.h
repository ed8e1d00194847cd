#pragma once

#include "engine/mpv_video_controller.h"
#include "ui/player/player_page_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <chrono>
#include <functional>
#include <memory>

namespace telvora {

// The engine player page's state: its attempts let go of the previous
// player, wait a moment, then open the channel's stream on a fresh player
// with hardware decoding asked for, and play it; a switch of channel loads the
// next one into the player instead; and the flags the page shows from. The page gives it its channel when it is made. Its players come from a
// factory (libmpv's unless another is given), and the wait before each attempt
// from a wait function (the page's services', or the event loop's timer), so
// that both can be driven without video or real time.
class DesktopPlayerScreenState : public PlayerPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)
    Q_PROPERTY(bool isPlayerCreated READ isPlayerCreated NOTIFY playerChanged)
    Q_PROPERTY(telvora::mpv::MpvVideoController *videoController READ videoController NOTIFY videoControllerChanged)
    // Named in full: from Qt 6.8 on, moc checks a notify signal declared in a
    // base class outside this class, where View alone names nothing.
    Q_PROPERTY(telvora::DesktopPlayerScreenState::View view READ view NOTIFY viewChanged)
public:
    // What the player area shows in each phase of the attempt.
    enum class View { Loading = int(PlayerPhase::Loading), Error = int(PlayerPhase::Failed), Video = int(PlayerPhase::Ready) };
    Q_ENUM(View)

    static constexpr std::chrono::milliseconds startDelay{250};

    explicit DesktopPlayerScreenState(QObject *parent = nullptr);
    // Disposes, if the page has not done so.
    ~DesktopPlayerScreenState() override;


    bool isInitialized() const { return m_isInitialized; }
    bool isPlayerCreated() const { return player() != nullptr; }
    // The current player's libmpv video output, which the page's video
    // surface draws; null without a player or for one that draws no picture.
    mpv::MpvVideoController *videoController() const { return m_videoController; }
    View view() const { return View(phase()); }

signals:
    void isInitializedChanged();
    void videoControllerChanged();

private:
    // Releases the previous player, printing a failure, then waits startDelay.
    QCoro::Task<> prepareAttempt(std::shared_ptr<PlayerBackend> previous) override;
    // Prints the attempt's start.
    MediaSource sourceFor(const QString &address) override;
    QList<PlayerStep> playerSteps() const override;
    // libmpv loads the next channel into the running player: a new core,
    // render context and video output would cost more than the load itself.
    bool keepsPlayerOnSwitch() const override { return true; }
    void attemptSucceeded(const std::shared_ptr<PlayerBackend> &player) override;
    bool isReady() const override { return m_isInitialized; }
    void leaveReady() override;

    void showPlayerOutput();

    QPointer<mpv::MpvVideoController> m_videoController;
    bool m_isInitialized = false;
};

} // namespace telvora
