#include "catalogue/services/firebase_service.h"

#include "generated/build_settings.h"
#include "catalogue/services/http_client.h"
#include "catalogue/utils/generic_exception.h"

#include <QDebug>
#include <stdexcept>
#include <nlohmann/json.hpp>

namespace telvora {

namespace {

// The stream address in a parsed document, or nothing when it has none;
// throws when "streamUrl" holds something other than a string.
std::optional<QString> streamUrlIn(const nlohmann::json &document)
{
    if (document.is_object()) {
        const auto member = document.find("streamUrl");
        if (member == document.end())
            return std::nullopt;
        if (!member->is_string())
            throw std::runtime_error(std::string("the value of streamUrl is not a string but ") + member->type_name());
        return QString::fromStdString(member->get<std::string>());
    }
    if (document.is_string())
        return QString::fromStdString(document.get<std::string>());
    return std::nullopt;
}

} // namespace

FirebaseService::FirebaseService() : FirebaseService(QUrl(QString::fromUtf8(settings::remoteDocumentRoot))) {}

FirebaseService::FirebaseService(const QUrl &databaseRoot, http::Limits limits) : m_limits(limits)
{
    QUrl url = databaseRoot;
    QString path = url.path();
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
        const QByteArray json = http::bodyText(response).toUtf8();
        co_return streamUrlIn(nlohmann::json::parse(json.constBegin(), json.constEnd()));
    } catch (const std::exception &error) {
        qDebug().noquote() << "Error fetching from Firebase: " + errorText(error);
    }
    co_return std::nullopt;
}

} // namespace telvora
