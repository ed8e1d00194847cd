#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/mpv_player.h"
#include "engine/mpv_video_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <memory>

namespace telvora {

// The engine player page's state: one attempt after another to open the
// channel's stream on a fresh libmpv player, falling back once to the
// channel's fallback address, and the flags the page shows from. The page
// gives it its channel when it is made.
class DesktopPlayerScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(telvora::Channel channel READ channel WRITE setChannel)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool isInitialized READ isInitialized NOTIFY isInitializedChanged)
    Q_PROPERTY(bool isPlayerCreated READ isPlayerCreated NOTIFY isPlayerCreatedChanged)
    Q_PROPERTY(telvora::mpv::MpvVideoController *videoController READ videoController NOTIFY videoControllerChanged)
    Q_PROPERTY(View view READ view NOTIFY viewChanged)
public:
    // What the player area shows.
    enum class View { Loading, Error, Video };
    Q_ENUM(View)

    static constexpr std::chrono::milliseconds startDelay{250};

    explicit DesktopPlayerScreenState(QObject *parent = nullptr);
    // Disposes, if the page has not done so.
    ~DesktopPlayerScreenState() override;

    // Switches keep-awake on and starts the first attempt; once.
    void init();
    // Clears the error and starts again from the primary address.
    Q_INVOKABLE void retry();
    // Switches keep-awake off and releases the current player; once.
    Q_INVOKABLE void dispose();

    bool hasError() const { return m_hasError; }
    bool isInitialized() const { return m_isInitialized; }
    bool isPlayerCreated() const { return m_isPlayerCreated; }
    std::shared_ptr<mpv::MpvPlayer> player() const { return m_player; }
    mpv::MpvVideoController *videoController() const { return m_videoController; }
    View view() const;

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

private:
    // One attempt; never fails. With useFallback it plays the fallback address.
    QCoro::Task<> initializePlayer(bool useFallback = false);

    void setFlags(bool hasError, bool isInitialized);
    void setPlayerCreated(bool created);

    Channel m_channel;

    std::shared_ptr<mpv::MpvPlayer> m_player;
    QPointer<mpv::MpvVideoController> m_videoController;
    bool m_hasError = false;
    bool m_isInitialized = false;
    bool m_isPlayerCreated = false;
    bool m_mounted = false;
    bool m_started = false;
};

} // namespace telvora
