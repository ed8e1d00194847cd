#include "engine/mpv_player_backend.h"

#include "engine/mpv_player.h"
#include "engine/mpv_video_controller.h"

#include <QPointer>

namespace telvora::mpv {

MpvPlayerBackend::MpvPlayerBackend(const MediaSource &source)
    : m_player(MpvPlayer::create()), m_address(source.address)
{
    // libmpv reports a stream that breaks off after it was opened as the end
    // of its file, with an error.
    connect(m_player.get(), &MpvPlayer::endOfFile, this, [this](const QString &error) {
        if (m_opened && !error.isEmpty())
            emit playbackFailed(error);
    });
    connect(m_player.get(), &MpvPlayer::pausedChanged, this, &PlayerBackend::pausedChanged);
}

MpvPlayerBackend::~MpvPlayerBackend() = default;

QObject *MpvPlayerBackend::videoOutput()
{
    return m_player->createVideoOutput();
}

// Each operation holds its own share of the player, so a wait that outlives
// this object still ends on a living player.
QCoro::Task<> MpvPlayerBackend::setEngineProperty(const QString &name, const QString &value)
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    co_await player->setEngineProperty(name, value);
}

QCoro::Task<> MpvPlayerBackend::open()
{
    const std::shared_ptr<MpvPlayer> player = m_player;
    const QPointer<MpvPlayerBackend> self(this);
    const QString address = m_address;
    co_await player->open(address);
    if (self)
        m_opened = true;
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

std::shared_ptr<PlayerBackend> MpvPlayerBackendFactory::create(const MediaSource &source)
{
    return std::make_shared<MpvPlayerBackend>(source);
}

} // namespace telvora::mpv
