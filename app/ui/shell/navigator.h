#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariantMap>
#include <map>

namespace telvora {

// The page navigation of one QML engine. C++ and QML decide which page to open
// and with what; the application root, which owns the page stack, listens and
// pushes the page's component. The pages that can be opened by name and the
// QML type each is made from are one table (navigator.cpp); no file path is
// spelled out.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The pages that can be opened by name (the splash puts Home in its own place).
    enum class Page { Home, DesktopPlayer, StandardPlayer, Search, LanguageDetail };
    Q_ENUM(Page)

    using QObject::QObject;
    ~Navigator() override;

    // The navigator of the QML engine that the context (an object made by QML,
    // or one given to it) belongs to; null when it belongs to none.
    static Navigator *of(QObject *context);

    // The page's name, for messages.
    Q_INVOKABLE static QString nameOf(telvora::Navigator::Page page);
    // The QML type the page is made from.
    static QString typeNameOf(Page page);

    // The page's component in this navigator's engine, made on first use (so
    // no page is compiled before it is first opened); a push makes a fresh
    // page from it. Null, with the reason on the console, when it cannot be
    // made.
    Q_INVOKABLE QQmlComponent *component(telvora::Navigator::Page page);

    // Opens the page on top of the current one, made with the properties.
    Q_INVOKABLE void push(telvora::Navigator::Page page, const QVariantMap &properties = {});
    // Closes the page on top.
    Q_INVOKABLE void pop();
    // Closes the page on top and opens the page in its place, made with the
    // properties: Back from it goes where Back from the closed page went.
    Q_INVOKABLE void replace(telvora::Navigator::Page page, const QVariantMap &properties = {});

signals:
    void pushRequested(telvora::Navigator::Page page, const QVariantMap &properties);
    void popRequested();
    void replaceRequested(telvora::Navigator::Page page, const QVariantMap &properties);

private:
    std::map<Page, QPointer<QQmlComponent>> m_components;
};

} // namespace telvora
