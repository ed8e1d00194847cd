#pragma once

#include <QString>
#include <optional>

namespace telvora {

// The stream address in the text of the remote document: the member
// "streamUrl" of an object that has one, or the document itself when it is a
// bare JSON string; nothing for any other value (null, a number, a boolean, an
// array, an object without the member). Throws a std::exception when the text
// is not JSON or "streamUrl" holds something other than a string.
std::optional<QString> streamUrlInDocument(const QString &text);

} // namespace telvora
