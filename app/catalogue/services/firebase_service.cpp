/*
 * Looks up one small JSON document and gives the stream address in it, if there is one. The
 * document's own address is worked out once, in the constructor, and each fetch requests it
 * afresh. Failures caught there end as an empty optional, so callers handle them like a missing
 * address.
 */
#include "catalogue/services/firebase_service.h"

#include "generated/build_settings.h"
#include "catalogue/services/http_client.h"
#include "catalogue/services/remote_document.h"
#include "catalogue/utils/generic_exception.h"

#include <QDebug>

namespace telvora {

FirebaseService::FirebaseService() : FirebaseService(QUrl(QString::fromUtf8(settings::remoteDocumentRoot))) {}

FirebaseService::FirebaseService(const QUrl &databaseRoot, http::Limits limits) : m_limits(limits)
{
    QUrl url = databaseRoot;
    QString path = url.path();
    // A root path of "/db//" becomes "/db" and "/" becomes empty, so the joined path has just one
    // slash before the file name.
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/worldcup.json"));
    m_documentUrl = url;
}

QCoro::Task<std::optional<QString>> FirebaseService::fetchWorldCupStreamUrl() const
{
    try {
        const http::Response response = co_await http::get(m_documentUrl, m_limits);
        if (response.statusCode != 200)
            co_return std::nullopt;
        co_return streamUrlInDocument(http::bodyText(response));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Error fetching from Firebase: " + errorText(error);
    }
    co_return std::nullopt;
}

} // namespace telvora
