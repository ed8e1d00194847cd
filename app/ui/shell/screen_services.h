#pragma once

#include "catalogue/providers/app_provider.h"

#include <QObject>
#include <QQmlEngine>
#include <functional>

namespace telvora {

// The layer above all screens that holds the one AppProvider: created on the
// first lookup, kept across rebuilds, disposed together with the layer (the
// layer lives as long as the QML engine that shows the root).
class ProviderLayer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Providers)
    QML_SINGLETON
    Q_PROPERTY(telvora::AppProvider *appProvider READ appProvider CONSTANT)
public:
    // Makes the AppProvider of a layer; the layer takes ownership of it.
    using AppProviderFactory = std::function<AppProvider *()>;

    explicit ProviderLayer(QObject *parent = nullptr);
    ~ProviderLayer() override;

    AppProvider *appProvider();
    bool hasCreatedAppProvider() const { return m_appProvider != nullptr; }

    // The layer of the engine that shows the root.
    static ProviderLayer *of(QQmlEngine *engine);

    // Replaces how every layer makes its AppProvider from its next first
    // lookup on, e.g. to give tests services on local addresses. An empty
    // function restores the default: services on the built-in settings.
    static void setAppProviderFactory(AppProviderFactory factory);

private:
    AppProvider *m_appProvider = nullptr;
};

} // namespace telvora
