#include "ui/shell/image_warning_filter.h"

#include "platform/image_cache/logo_image_provider.h"

#include <QRegularExpression>

namespace telvora {

bool isQuietImageWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtWarningMsg)
        return false;
    // "QML Image: " or, as Qt names an Image from a compiled module, "QML
    // QQuickImage*: ", then the provider's reason. The reason must follow at
    // once: a logo's address elsewhere in another warning does not count.
    static const QRegularExpression providerWarning(
        QStringLiteral("QML (QQuick)?Image\\*?: ")
        + QRegularExpression::escape(imagecache::LogoImageProvider::errorPrefix));
    return message.contains(providerWarning);
}

} // namespace telvora
