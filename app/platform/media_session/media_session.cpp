/*
 * Holds one page's channel details and playback state, and tells a shared MprisService to refresh
 * when they change. start() acquires the service and adds this session to it; stop(), which the
 * destructor also calls, removes it. While no service is held, the setters only store their
 * values.
 */
#include "platform/media_session/media_session.h"

#include "platform/media_session/mpris_service.h"

#include <utility>

namespace telvora::mediasession {

MediaSession::MediaSession(QObject *parent)
    : QObject(parent)
{
}

MediaSession::MediaSession(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
}

MediaSession::~MediaSession()
{
    stop();
}

bool MediaSession::start(const MediaSessionInfo &info)
{
    m_info = info;
    if (m_service) {
        m_service->refresh();
        return true;
    }
    if (!m_connection)
        m_connection = QDBusConnection::sessionBus();
    m_service = MprisService::acquire(*m_connection);
    if (!m_service)
        return false;
    m_service->add(this);
    return true;
}

void MediaSession::stop()
{
    if (!m_service)
        return;
    // The member is emptied before remove() runs, so isActive() is already false during that call
    // and a nested stop() returns at once. The local pointer keeps the service alive until
    // remove() returns.
    const std::shared_ptr<MprisService> service = std::move(m_service);
    m_service.reset();
    service->remove(this);
}

void MediaSession::setPlaying(bool playing)
{
    setStatus(playing ? PlaybackStatus::Playing : PlaybackStatus::Paused);
}

void MediaSession::setStopped()
{
    setStatus(PlaybackStatus::Stopped);
}

void MediaSession::setCanSwitchChannel(bool canSwitch)
{
    if (std::exchange(m_canSwitchChannel, canSwitch) == canSwitch)
        return;
    if (m_service)
        m_service->refresh();
}

void MediaSession::setStatus(PlaybackStatus status)
{
    m_status = status;
    if (m_service)
        m_service->refresh();
}

QString MediaSession::busName() const
{
    return m_service ? m_service->busName() : QString();
}

} // namespace telvora::mediasession
