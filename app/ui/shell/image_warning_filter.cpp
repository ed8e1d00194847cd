#include "ui/shell/image_warning_filter.h"

#include <QRegularExpression>

namespace telvora {

namespace {

// The QML files whose pictures may be missing without a word.
bool isFromQuietPicture(const QString &message, const QMessageLogContext &context)
{
    static const char *const quietFiles[] = {"channel_card.qml", "banner_slide.qml"};
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    for (const char *name : quietFiles) {
        if (file.endsWith(QLatin1String(name)) || message.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

bool isQuietImageWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // "QML Image: ..." or, as Qt names some Image items, "QML QQuickImage*: ...".
    static const QRegularExpression imageWarning(QStringLiteral("QML (QQuick)?Image\\*?:"));
    return type == QtWarningMsg && isFromQuietPicture(message, context) && message.contains(imageWarning);
}

} // namespace telvora
