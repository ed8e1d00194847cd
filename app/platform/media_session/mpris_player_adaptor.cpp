#include "platform/media_session/mpris_player_adaptor.h"

#include "platform/media_session/mpris_service.h"

namespace telvora::mediasession {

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

} // namespace telvora::mediasession
