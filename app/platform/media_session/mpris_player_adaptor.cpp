/*
 * Exposes the player interface on D-Bus and leaves all state to the MprisService it is attached
 * to. Property reads return the values the service stored at its last refresh(), not a fresh look
 * at the session. Requests go through forward(), which hands them to the session added last.
 */
#include "platform/media_session/mpris_player_adaptor.h"

#include "platform/media_session/mpris_service.h"

namespace telvora::mediasession {

// The service is also the QObject parent and deletes the adaptor with itself, so m_service needs
// no ownership.
MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_service->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_service->metadata();
}

// Next and previous share one flag, so the desktop enables or disables both together.
bool MprisPlayerAdaptor::canGoNext() const
{
    return m_service->canSwitchChannel();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_service->canSwitchChannel();
}

void MprisPlayerAdaptor::Play()
{
    m_service->forward(MprisService::Request::Play);
}

void MprisPlayerAdaptor::Pause()
{
    m_service->forward(MprisService::Request::Pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service->forward(MprisService::Request::PlayPause);
}

void MprisPlayerAdaptor::Stop()
{
    m_service->forward(MprisService::Request::Stop);
}

// Without another channel the request does nothing, as the interface asks.
void MprisPlayerAdaptor::Next()
{
    if (m_service->canSwitchChannel())
        m_service->forward(MprisService::Request::Next);
}

void MprisPlayerAdaptor::Previous()
{
    if (m_service->canSwitchChannel())
        m_service->forward(MprisService::Request::Previous);
}

} // namespace telvora::mediasession
