#pragma once

#include "catalogue/services/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

namespace telvora {

// Asks the remote document "/worldcup.json" for the event channel's current
// stream address.
class FirebaseService {
public:
    // The document under the remote database root of the built-in settings.
    FirebaseService();
    // The document under the given root address (no trailing slash needed).
    explicit FirebaseService(const QUrl &databaseRoot, http::Limits limits = documentLimits());

    // The document is small: the lookup gives up after 30 s without a byte or
    // one minute in all, and refuses a document over 1 MiB.
    static http::Limits documentLimits()
    {
        http::Limits limits;
        limits.totalTimeout = std::chrono::minutes(1);
        limits.maxBodyBytes = 1024 * 1024;
        return limits;
    }

    const QUrl &documentUrl() const { return m_documentUrl; }
    const http::Limits &limits() const { return m_limits; }

    // The address from the document: its member "streamUrl" when it is an
    // object that has one, or the document itself when it is a bare string.
    // Never fails: a status other than 200 or a document of another shape gives
    // nothing quietly; any other failure (no connection, a download cut off by
    // the limits, a body that is not JSON, a "streamUrl" that is not a string)
    // prints one console line,
    // "Error fetching from Firebase: " and the error's text, and gives nothing.
    QCoro::Task<std::optional<QString>> fetchWorldCupStreamUrl() const;

private:
    QUrl m_documentUrl;
    http::Limits m_limits;
};

} // namespace telvora
