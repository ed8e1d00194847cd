#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace telvora {

// The page navigation of one QML engine. C++ and QML decide which page to open
// and with what; the application root, which owns the page stack, listens and
// pushes the page's component. Nothing here knows the stack or the QML files.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The pages that can be opened by name.
    enum class Page { DesktopPlayer, StandardPlayer, Search, About, LanguageDetail };
    Q_ENUM(Page)

    using QObject::QObject;

    // The navigator of the QML engine that the context (an object made by QML,
    // or one given to it) belongs to; null when it belongs to none.
    static Navigator *of(QObject *context);

    // The page's name, for messages.
    Q_INVOKABLE static QString nameOf(telvora::Navigator::Page page);

    // Opens the page on top of the current one, made with the properties.
    Q_INVOKABLE void push(telvora::Navigator::Page page, const QVariantMap &properties = {});
    // Closes the page on top.
    Q_INVOKABLE void pop();

signals:
    void pushRequested(telvora::Navigator::Page page, const QVariantMap &properties);
    void popRequested();
};

} // namespace telvora
