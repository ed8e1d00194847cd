/*
 * Creates the AppProvider on first request and keeps it until the destructor disposes of it and
 * then deletes it.
 */
#include "ui/providers/provider_layer.h"

#include "catalogue/providers/app_provider.h"

namespace telvora {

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
        m_appProvider = new AppProvider;
        // Owned here, never by the JavaScript garbage collector.
        QQmlEngine::setObjectOwnership(m_appProvider, QQmlEngine::CppOwnership);
    }
    return m_appProvider;
}

ProviderLayer *ProviderLayer::of(QQmlEngine *engine)
{
    // Looked up once and kept, so the type must be registered before the first call.
    static const int typeId = qmlTypeId("Telvora", 1, 0, "Providers");
    return engine->singletonInstance<ProviderLayer *>(typeId);
}

} // namespace telvora
