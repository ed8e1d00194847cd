/*
 * Turns requests to open or close a page into signals, and finds the navigator singleton through
 * the QML engine of a given object.
 */
#include "ui/navigation/navigator.h"

#include <QDebug>
#include <QMetaEnum>

namespace telvora {

Navigator *Navigator::of(QObject *context)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return nullptr;
    // The id is negative while the type isn't registered with QML.
    const int typeId = qmlTypeId("Telvora", 1, 0, "Navigator");
    return typeId >= 0 ? engine->singletonInstance<Navigator *>(typeId) : nullptr;
}

QString Navigator::nameOf(Page page)
{
    return QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(static_cast<int>(page)));
}

void Navigator::push(Page page, const QVariantMap &properties)
{
    // A signal without a receiver vanishes silently, so a lost page request is logged instead.
    if (!isSignalConnected(QMetaMethod::fromSignal(&Navigator::pushRequested))) {
        qWarning().noquote() << QStringLiteral("No page stack to open the page %1 in").arg(nameOf(page));
        return;
    }
    emit pushRequested(page, properties);
}

void Navigator::pop()
{
    emit popRequested();
}

} // namespace telvora
