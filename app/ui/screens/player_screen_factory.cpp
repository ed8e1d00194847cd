/*
 * Opens the player page for a channel: navigate finds the StackView around the calling item, takes
 * that stack's QML engine and calls the stack's push with the page address and properties from
 * create. Without a stack or an engine it logs a warning and opens nothing.
 */
#include "ui/screens/player_screen_factory.h"

#include <QDebug>
#include <QJSValue>
#include <QQuickItem>

namespace telvora {

PlayerScreenFactory::Screen PlayerScreenFactory::create(const Channel &channel)
{
    return {QUrl(QStringLiteral("qrc:/qt-project.org/imports/Telvora/screens/desktop_player_screen.qml")),
            {{QStringLiteral("channel"), QVariant::fromValue(channel)}}};
}

void PlayerScreenFactory::navigate(QObject *context, const Channel &channel)
{
    QQuickItem *stack = enclosingPageStack(context);
    QQmlEngine *engine = stack ? qmlEngine(stack) : nullptr;
    if (!engine) {
        qWarning().noquote() << QStringLiteral("No page stack to open the player in");
        return;
    }
    // StackView's push is only reachable through its script interface; given
    // a page address it makes the page itself and destroys it when popped.
    const Screen screen = create(channel);
    const QJSValue view = engine->newQObject(stack);
    view.property(QStringLiteral("push"))
        .callWithInstance(view, {QJSValue(screen.page.toString()), engine->toScriptValue(screen.properties)});
}

QQuickItem *PlayerScreenFactory::enclosingPageStack(QObject *context)
{
    QObject *object = context;
    // The context may be a plain QObject, so the object parents are climbed to the first item.
    // From there the visual parents are followed, since an item's visual parent can differ from
    // its QObject parent.
    while (object && !qobject_cast<QQuickItem *>(object))
        object = object->parent();
    for (auto *item = qobject_cast<QQuickItem *>(object); item; item = item->parentItem()) {
        if (item->inherits("QQuickStackView"))
            return item;
    }
    return nullptr;
}

} // namespace telvora
