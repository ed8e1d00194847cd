#pragma once

#include "catalogue/models/channel_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

class QQuickItem;

namespace telvora {

// Chooses the player page for a channel and opens it. There is one choice:
// the engine player page, for every channel on every platform.
class PlayerScreenFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // A player page description: the page to make and what it is made with.
    // The page stack makes the page (and with it its state and player) once.
    struct Screen {
        QUrl page;
        QVariantMap properties;
    };

    using QObject::QObject;

    // The engine player page for the channel.
    static Screen create(const Channel &channel);

    // Pushes the player page for the channel on the page stack that encloses
    // the context (an item of the calling page, or the stack itself) and
    // returns at once: the page plays, or shows its error, on its own.
    Q_INVOKABLE static void navigate(QObject *context, const telvora::Channel &channel);

    // The page stack that holds the context, or null.
    static QQuickItem *enclosingPageStack(QObject *context);
};

} // namespace telvora
