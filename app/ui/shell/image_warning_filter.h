#pragma once

#include <QString>
#include <QtGlobal>

namespace telvora {

// Qt's Image prints a warning ("QML Image: " and the reason) for every picture
// that could not be had. The pictures that may be missing as an ordinary case
// (logos on the cards and in the search results, the banner slides' banners
// and logos), which the pages show themselves (an icon, a black box, the bare
// background), load through the logo providers, whose reasons start with
// LogoImageProvider::errorPrefix. The console's handler (console_messages.h)
// drops those warnings: this tells them. Any other picture's warning is kept.
bool isQuietImageWarning(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace telvora
