#pragma once

#include "catalogue/providers/app_provider.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

namespace telvora {

// The base of a screen's state that reads the catalogue state. When a QML
// engine makes the state, it takes the AppProvider of that engine's services
// and calls catalogueChanged at once and after each of the provider's
// notifications; a state made by no engine reads no provider.
class CatalogueReader : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(telvora::AppProvider *provider READ provider NOTIFY providerChanged)
public:
    AppProvider *provider() const { return m_provider; }

    void classBegin() override;
    void componentComplete() override;

signals:
    void providerChanged();

protected:
    using QObject::QObject;

    // The provider notified, or the state has just taken it.
    virtual void catalogueChanged() = 0;

private:
    void readFromServices();

    QPointer<AppProvider> m_provider;
};

} // namespace telvora
