#pragma once

#include <QString>
#include <QtGlobal>

namespace telvora {

// Qt's Image prints a warning ("QML Image: " and the reason) for every picture
// that could not be had. The pictures that may be missing as an ordinary case
// (logos on the cards and in the search results), which the pages show
// themselves (an icon), load through the logo providers, whose reasons
// start with LogoImageProvider::errorPrefix. The console's handler
// (console_messages.h) drops those warnings: this tells them. The banner
// slides' pictures do not load through a provider yet and are told apart by
// their file. Any other picture's warning is kept.
bool isQuietImageWarning(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace telvora
