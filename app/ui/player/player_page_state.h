#pragma once

#include "catalogue/models/channel_model.h"
#include "engine/player_backend.h"
#include "ui/player/player_media_session.h"
#include "ui/player/spoken_player_status.h"

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <memory>

namespace telvora {

// What both player pages' states share around their own attempts: the channel,
// the players' factory, keep-awake and the desktop's media controls while the
// page is open, the error flag and what a screen reader says. A page opens
// with init and closes with dispose, each once; in between its attempts say
// where they stand through the error flag and isReady, and call updateView
// after changing either. While the attempt is ready the media controls follow
// the page's playing player.
//
// A page's destructor must dispose: this base's cannot, as the page's own
// release is gone by then.
class PlayerPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(telvora::Channel channel READ channel WRITE setChannel)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
public:
    ~PlayerPageState() override;

    // What this page makes its players with; set before init.
    void setPlayerFactory(std::shared_ptr<PlayerBackendFactory> factory) { m_playerFactory = std::move(factory); }

    // Switches keep-awake on, shows the channel in the media controls and
    // starts the first attempt; once.
    void init();
    // Switches keep-awake off, takes the channel out of the media controls and
    // releases the page's player; once. The page calls it as soon as it leaves
    // the page stack.
    Q_INVOKABLE void dispose();

    bool hasError() const { return m_hasError; }
    // Where the page's attempt stands: failed, ready, or else loading.
    PlayerPhase phase() const;
    // What a screen reader says about the player: loading, playing, paused or failed.
    QString statusText() const;

    const Channel &channel() const { return m_channel; }
    void setChannel(const Channel &channel) { m_channel = channel; }

    void classBegin() override {}
    void componentComplete() override { init(); }

signals:
    void hasErrorChanged();
    // The phase moved; each page shows it as its own View.
    void viewChanged();
    void statusTextChanged();

protected:
    PlayerPageState(std::shared_ptr<PlayerBackendFactory> playerFactory, QObject *parent);

    // Whether the page is open: between init and dispose.
    bool isMounted() const { return m_mounted; }
    const std::shared_ptr<PlayerBackendFactory> &playerFactory() const { return m_playerFactory; }

    // Sets the error flag, telling its watchers when it changed.
    void setHasError(bool hasError);
    // After the page changed its flags: the media controls follow the playing
    // player (none unless ready), and the view is told when the phase moved.
    void updateView();

    // Without an error: whether the attempt is ready, its player playing.
    virtual bool isReady() const = 0;
    // The player the media controls follow while the attempt is ready.
    virtual std::shared_ptr<PlayerBackend> playingPlayer() const = 0;
    // The first attempt, started by init.
    virtual void startFirstAttempt() = 0;
    // Releases the page's player, after dispose closed the page.
    virtual void releaseOnDispose() = 0;

private:
    Channel m_channel;
    std::shared_ptr<PlayerBackendFactory> m_playerFactory;
    PlayerMediaSession m_mediaSession;
    PlayerPhase m_shownPhase = PlayerPhase::Loading;
    bool m_hasError = false;
    bool m_mounted = false;
    bool m_started = false;
};

// What pages of one kind made from now on take their players from: the
// factory set last, or a new EngineFactory when none is (or null was) set.
template <typename Page, typename EngineFactory>
class DefaultPlayerFactory {
public:
    static void set(std::shared_ptr<PlayerBackendFactory> factory) { slot() = std::move(factory); }
    static std::shared_ptr<PlayerBackendFactory> get() { return slot() ? slot() : std::make_shared<EngineFactory>(); }

private:
    static std::shared_ptr<PlayerBackendFactory> &slot()
    {
        static std::shared_ptr<PlayerBackendFactory> factory;
        return factory;
    }
};

} // namespace telvora
