#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/player_backend.h"
#include "ui/player/player_media_session.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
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
class DesktopPlayerScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(telvora::Channel channel READ channel WRITE setChannel)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)
    Q_PROPERTY(bool isPlayerCreated READ isPlayerCreated NOTIFY isPlayerCreatedChanged)
    Q_PROPERTY(QObject *videoController READ videoController NOTIFY videoControllerChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
public:
    // What the player area shows.
    enum class View { Loading, Error, Video };
    Q_ENUM(View)

    // Completes after the given time.
    using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds startDelay{250};

    explicit DesktopPlayerScreenState(QObject *parent = nullptr);
    // Disposes, if the page has not done so.
    ~DesktopPlayerScreenState() override;

    // What pages made from now on use; null or empty brings back libmpv's
    // players and the event loop's timer.
    static void setDefaultPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory);
    static void setDefaultWait(Wait wait);

    // What this page uses; set before init.
    void setPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { m_playerFactory = std::move(factory); }
    void setWait(Wait wait) { m_wait = std::move(wait); }

    // Switches keep-awake on and starts the first attempt; once.
    void init();
    // Clears the error and starts again from the primary address.
    Q_INVOKABLE void retry();
    // Switches keep-awake off and releases the current player; once. The page
    // calls it as soon as it leaves the page stack.
    Q_INVOKABLE void dispose();

    bool hasError() const { return m_hasError; }
    bool isInitialized() const { return m_isInitialized; }
    bool isPlayerCreated() const { return m_isPlayerCreated; }
    std::shared_ptr<PlayerBackend> player() const { return m_player; }
    // The current player's video output (an MpvVideoController for libmpv's).
    QObject *videoController() const { return m_videoController; }
    View view() const;
    // What a screen reader says about the player: loading, playing, paused or failed.
    QString statusText() const;

    const Channel &channel() const { return m_channel; }
    void setChannel(const Channel &channel) { m_channel = channel; }

    void classBegin() override {}
    void componentComplete() override { init(); }

signals:
    void hasErrorChanged();
    void isInitializedChanged();
    void isPlayerCreatedChanged();
    void videoControllerChanged();
    void viewChanged();
    void statusTextChanged();

private:
    // One attempt; never fails. With useFallback it plays the fallback address.
    QCoro::Task<> initializePlayer(bool useFallback = false);

    void setFlags(bool hasError, bool isInitialized);
    void setPlayerCreated(bool created);

    Channel m_channel;
    std::shared_ptr<PlayerBackendFactory> m_playerFactory;
    Wait m_wait;

    std::shared_ptr<PlayerBackend> m_player;
    QPointer<QObject> m_videoController;
    PlayerMediaSession m_mediaSession;
    bool m_hasError = false;
    bool m_isInitialized = false;
    bool m_isPlayerCreated = false;
    bool m_mounted = false;
    bool m_started = false;
};

} // namespace telvora
