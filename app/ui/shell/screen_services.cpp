#include "ui/shell/provider_layer.h"

#include "catalogue/providers/app_provider.h"

namespace telvora {

namespace {

ProviderLayer::AppProviderFactory &appProviderFactory()
{
    static ProviderLayer::AppProviderFactory factory;
    return factory;
}

} // namespace

ProviderLayer::ProviderLayer(QObject *parent) : QObject(parent) {}

ProviderLayer::~ProviderLayer()
{
    if (m_appProvider) {
        m_appProvider->dispose();
        delete m_appProvider;
    }
}

AppProvider *ProviderLayer::appProvider()
{
    if (!m_appProvider) {
        const AppProviderFactory &factory = appProviderFactory();
        m_appProvider = factory ? factory() : new AppProvider;
        Q_ASSERT_X(m_appProvider, "ProviderLayer", "the AppProvider factory returned no provider");
        // Owned here, never by the JavaScript garbage collector.
        QQmlEngine::setObjectOwnership(m_appProvider, QQmlEngine::CppOwnership);
    }
    return m_appProvider;
}

ProviderLayer *ProviderLayer::of(QQmlEngine *engine)
{
    static const int typeId = qmlTypeId("Telvora", 1, 0, "Providers");
    return engine->singletonInstance<ProviderLayer *>(typeId);
}

void ProviderLayer::setAppProviderFactory(AppProviderFactory factory)
{
    appProviderFactory() = std::move(factory);
}

} // namespace telvora
