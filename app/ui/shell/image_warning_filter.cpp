#include "ui/shell/image_warning_filter.h"

#include "platform/image_cache/logo_image_provider.h"

#include <QRegularExpression>

namespace telvora {

bool isQuietImageWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtWarningMsg)
        return false;
    // "QML Image: " or, as Qt names an Image from a compiled module, "QML
    // QQuickImage*: ", then the provider's reason. The reason must follow at
    // once: a logo's address elsewhere in another warning does not count.
    static const QRegularExpression providerWarning(
        QStringLiteral("QML (QQuick)?Image\\*?: ")
        + QRegularExpression::escape(imagecache::LogoImageProvider::errorPrefix));
    if (message.contains(providerWarning))
        return true;
    // The banner slides still load their pictures as plain network images;
    // their warnings are known by the slide's file.
    static const QRegularExpression imageWarning(QStringLiteral("QML (QQuick)?Image\\*?:"));
    const QLatin1String slideFile("banner_slide.qml");
    const bool fromSlide = QByteArrayView(context.file ? context.file : "").endsWith("banner_slide.qml")
                           || message.contains(slideFile);
    return fromSlide && message.contains(imageWarning);
}

} // namespace telvora
