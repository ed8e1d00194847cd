/*
 * Fetches the playlist over HTTP and parses it into channels, as one awaitable step. A
 * std::exception raised on the way, whether by the request, the status check, the decoding or the
 * parsing, leaves as a GenericException with one common prefix.
 */
#include "catalogue/services/api_service.h"

#include "generated/build_settings.h"
#include "catalogue/services/http_client.h"
#include "catalogue/services/m3u_parser.h"
#include "catalogue/utils/generic_exception.h"

namespace telvora {

ApiService::ApiService() : ApiService(QUrl(QString::fromUtf8(settings::playlistUrl))) {}

ApiService::ApiService(QUrl playlistUrl, http::Limits limits)
    : m_playlistUrl(std::move(playlistUrl)), m_limits(limits)
{
}

QCoro::Task<QList<Channel>> ApiService::fetchMalayalamChannels() const
{
    try {
        http::Response response = co_await http::get(m_playlistUrl, m_limits);
        // Thrown inside the try, so this failure passes through the catch below and gets the
        // prefix too.
        if (response.statusCode != 200)
            throw GenericException(QStringLiteral("Failed to load channels"));
        const QString text = http::bodyText(response);
        response.body.clear(); // parsing needs only the text
        co_return m3u::parseM3u(text);
    } catch (const std::exception &error) {
        throw GenericException(QStringLiteral("Error fetching data: ") + errorText(error));
    }
}

} // namespace telvora
