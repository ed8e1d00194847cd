#include "engine/mpv_player_backend.h"

#include "engine/mpv_player.h"
#include "engine/mpv_video_controller.h"

#include <QPointer>

namespace telvora::mpv {

MpvPlayerBackend::MpvPlayerBackend(const MediaSource &source, const PlayerConfiguration &configuration)
    : m_player(MpvPlayer::create(configuration)), m_address(source.address), m_headers(source.headers)
{
    // libmpv reports a stream that breaks off after it was opened as the end
    // of its file, with an error, or without one when the server closed the
    // connection: a live stream has no end, so either is a drop. (The end
    // that a release causes is not reported.)
    connect(m_player.get(), &MpvPlayer::endOfFile, this, [this](const QString &error) {
        if (!m_opened)
            return;
        m_stallWatch.setWatching(false);
        reportPlaybackFailure(error.isEmpty() ? QStringLiteral("the stream ended") : error);
    });
    connect(m_player.get(), &MpvPlayer::positionMoved, &m_stallWatch, &StallWatch::pictureMoved);
    connect(&m_stallWatch, &StallWatch::stalledChanged, this, &MpvPlayerBackend::reportStalled);
    connect(m_player.get(), &MpvPlayer::pausedChanged, this, &MpvPlayerBackend::watchForStall);
    connect(m_player.get(), &MpvPlayer::released, this, &MpvPlayerBackend::watchForStall);
    connect(m_player.get(), &MpvPlayer::pausedChanged, this, &PlayerBackend::pausedChanged);
    connect(m_player.get(), &MpvPlayer::mutedChanged, this, &PlayerBackend::mutedChanged);
    connect(m_player.get(), &MpvPlayer::volumeChanged, this, &PlayerBackend::volumeChanged);
}

MpvPlayerBackend::~MpvPlayerBackend() = default;

VideoOutput MpvPlayerBackend::videoOutput()
{
    const bool made = m_player->videoOutput() != nullptr;
    MpvVideoController *output = m_player->createVideoOutput();
    if (!made)
        connect(output, &MpvVideoController::frameShown, this, &MpvPlayerBackend::reportFirstFrame);
    return output;
}

// Each operation holds its own share of the player, so a wait that outlives
// this object still ends on a living player.
QCoro::Task<> MpvPlayerBackend::requestHardwareDecoding()
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->setEngineProperty(QStringLiteral("hwdec"), QStringLiteral("auto"));
}

QCoro::Task<> MpvPlayerBackend::setLooping(bool looping)
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->setEngineProperty(QStringLiteral("loop-file"), looping ? QStringLiteral("inf") : QStringLiteral("no"));
}

QCoro::Task<> MpvPlayerBackend::open()
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    const QPointer<MpvPlayerBackend> self(this);
    const QString address = m_address;
    const RequestHeaders headers = m_headers;
    co_await player->open(address, headers);
    if (self) {
        m_opened = true;
        watchForStall();
    }
}

QCoro::Task<> MpvPlayerBackend::load(const MediaSource &source)
{
    // The stream it leaves is no longer watched: its end is not a drop.
    m_opened = false;
    watchForStall();
    forgetPlaybackReports();
    m_address = source.address;
    m_headers = source.headers;
    co_await open();
}

void MpvPlayerBackend::watchForStall()
{
    m_stallWatch.setWatching(m_opened && !m_player->isReleased() && !m_player->isPaused() && errorText().isEmpty());
}

QCoro::Task<> MpvPlayerBackend::play()
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->play();
}

QCoro::Task<> MpvPlayerBackend::release()
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->release();
}

bool MpvPlayerBackend::isPaused() const
{
    return m_player->isPaused();
}

void MpvPlayerBackend::setPaused(bool paused)
{
    m_player->setPaused(paused);
}

bool MpvPlayerBackend::isMuted() const
{
    return m_player->isMuted();
}

void MpvPlayerBackend::setMuted(bool muted)
{
    m_player->setMuted(muted);
}

double MpvPlayerBackend::volume() const
{
    return m_player->volume();
}

void MpvPlayerBackend::setVolume(double volume)
{
    m_player->setVolume(volume);
}

std::shared_ptr<PlayerBackend> MpvPlayerBackendFactory::create(const MediaSource &source)
{
    return std::make_shared<MpvPlayerBackend>(source, m_configuration);
}

} // namespace telvora::mpv
