#pragma once

#include "ui/player/player_overlay_controller.h"
#include "ui/player/player_page_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVideoSink>
#include <memory>

namespace telvora {

// The standard player page's state: its attempts open the channel's stream on
// the platform's video player at once, with a format hint taken from the
// address; once a player is open, the controls overlay goes over its picture.
// The page gives it its channel when it is made. While it brings a dropped
// stream back, the last picture the player showed stays in view on the
// page's still surface, as a copy, since the player that drew it is ended.
class PlayerScreenState : public PlayerPageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(telvora::PlayerOverlayController *overlayController READ overlayController NOTIFY overlayControllerChanged)
    // Named in full: from Qt 6.8 on, moc checks a notify signal declared in a
    // base class outside this class, where View alone names nothing.
    Q_PROPERTY(telvora::PlayerScreenState::View view READ view NOTIFY viewChanged)
    Q_PROPERTY(QObject *stillSurface READ stillSurface WRITE setStillSurface NOTIFY stillSurfaceChanged)
public:
    // What the player area shows in each phase of the attempt.
    enum class View { Loading = int(PlayerPhase::Loading), Error = int(PlayerPhase::Failed), Overlay = int(PlayerPhase::Ready) };
    Q_ENUM(View)

    explicit PlayerScreenState(QObject *parent = nullptr);
    // Disposes, if the page has not done so.
    ~PlayerScreenState() override;

    // The hint an address is opened with: HLS when it contains ".m3u8", or
    // else ".woff2" (playlists served under a font's name), compared exactly.
    static FormatHint formatHintFor(const QString &address);
    // The overlay settings of this page: a 16:9 frame, started at once, looping, live.
    static PlayerOverlayController::Settings overlaySettings();

    PlayerOverlayController *overlayController() const { return m_overlayController.get(); }
    View view() const { return View(phase()); }
    // The sink of the view that shows the last picture during a recovery.
    QObject *stillSurface() const { return m_stillSurface; }
    void setStillSurface(QObject *surface);

signals:
    void overlayControllerChanged();
    void stillSurfaceChanged();

private:
    // Releases the previous player without waiting.
    QCoro::Task<> prepareAttempt(std::shared_ptr<PlayerBackend> previous) override;
    // The address with its hint; an address that is not a valid URL fails the attempt.
    MediaSource sourceFor(const QString &address) override;
    QList<PlayerStep> playerSteps() const override;
    // Makes the overlay controller, which starts playback, and shows the controls.
    void attemptSucceeded(const std::shared_ptr<PlayerBackend> &player) override;
    // The controller exists only for a player whose initialisation completed.
    bool isReady() const override { return m_overlayController != nullptr; }
    // Lets go of the overlay controller.
    void leaveReady() override;
    void closed() override { leaveReady(); }
    // A channel whose stream needs request headers plays on the engine page,
    // which takes this page's place with the same list.
    bool handOver(const Channel &channel, const QVariantList &lineup) override;

    // A recovery begins: the player's picture goes to the still surface;
    // it ends: the still surface lets go of it.
    void keepStillPicture();

    std::unique_ptr<PlayerOverlayController> m_overlayController;
    QPointer<QVideoSink> m_stillSurface;
};

} // namespace telvora
