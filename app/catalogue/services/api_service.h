#pragma once

#include "catalogue/models/channel_model.h"
#include "catalogue/services/http_client.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

namespace telvora {

// Downloads the channel playlist and turns it into channels.
class ApiService {
public:
    // The playlist address of the built-in settings.
    ApiService();
    explicit ApiService(QUrl playlistUrl, http::Limits limits = playlistLimits());

    // A playlist download gives up after 30 s without a byte or 5 minutes in
    // all, and refuses a playlist over 64 MiB.
    static http::Limits playlistLimits() { return {}; }

    const QUrl &playlistUrl() const { return m_playlistUrl; }
    const http::Limits &limits() const { return m_limits; }

    // The playlist's channels. Any failure (a status other than 200, no
    // connection, a broken or undecodable response, a download cut off by the
    // limits) throws a GenericException
    // with the message "Error fetching data: " followed by the failure's text.
    QCoro::Task<QList<Channel>> fetchMalayalamChannels() const;

private:
    QUrl m_playlistUrl;
    http::Limits m_limits;
};

} // namespace telvora
