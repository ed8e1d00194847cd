#pragma once

#include <QString>
#include <QtGlobal>

namespace telvora {

// Qt's Image prints a warning ("QML Image: ...") for every picture that could
// not be had. On the channel cards and banner slides a missing picture is an
// ordinary case, shown by the page itself (an icon, a black slide), so the
// console's handler (console_messages.h) drops those warnings: this tells them.
bool isQuietImageWarning(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace telvora
