/*
 * Parses the whole text as JSON and then picks the address by the type of the top value, so
 * malformed text throws before any member is looked at.
 */
#include "catalogue/services/remote_document.h"

#include <QByteArray>
#include <stdexcept>
#include <string>
#include <nlohmann/json.hpp>

namespace telvora {

std::optional<QString> streamUrlInDocument(const QString &text)
{
    const QByteArray json = text.toUtf8();
    const nlohmann::json document = nlohmann::json::parse(json.constBegin(), json.constEnd());
    if (document.is_object()) {
        const auto member = document.find("streamUrl");
        // A missing member gives nothing, but one that is present and null throws below.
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

} // namespace telvora
