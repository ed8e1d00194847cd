#pragma once

#include "catalogue/models/channel_model.h"

#include <QObject>
#include <QQmlEngine>

namespace telvora {

// What a screen reader says for the things a page lists, so that a channel
// sounds the same on every page.
class SpokenNames : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "name, category"; the name alone for a channel without a category.
    Q_INVOKABLE static QString channel(const telvora::Channel &channel);
};

} // namespace telvora
