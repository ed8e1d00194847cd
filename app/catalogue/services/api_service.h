#pragma once

#include "catalogue/models/channel_model.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

namespace telvora {

// Downloads the channel playlist and turns it into channels.
class ApiService {
public:
    // The playlist address of the built-in settings.
    ApiService();
    explicit ApiService(QUrl playlistUrl);

    const QUrl &playlistUrl() const { return m_playlistUrl; }

    // The playlist's channels. Any failure (a status other than 200, no
    // connection, a broken or undecodable response) throws a GenericException
    // with the message "Error fetching data: " followed by the failure's text.
    QCoro::Task<QList<Channel>> fetchMalayalamChannels() const;

private:
    QUrl m_playlistUrl;
};

} // namespace telvora
