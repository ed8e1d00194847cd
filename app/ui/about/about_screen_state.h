#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace telvora {

// What the about page shows of the build, and the opening of the developer's
// website in the system's browser.
class AboutScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString developerName READ developerName CONSTANT)
    Q_PROPERTY(QString developerWebsite READ developerWebsite CONSTANT)
public:
    using QObject::QObject;

    static QString developerName();
    static QString developerWebsite();

    // Asks the URL opener to open the website in an external application.
    // When it answers failure, one console line says so; nothing else changes.
    Q_INVOKABLE void launchUrl() const;
};

} // namespace telvora
