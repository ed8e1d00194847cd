/*
 * Keeps one services object for each QML engine, stored as a property on the engine itself. QML's
 * create() and both of() overloads end in the same lookup, so C++ and QML share that object and
 * its AppProvider.
 */
#include "ui/shell/screen_services.h"

#include "catalogue/providers/app_provider.h"

namespace telvora {

namespace {

// The property of an engine that holds its services.
constexpr char servicesProperty[] = "telvoraScreenServices";

} // namespace

// The engine is the parent, so it deletes the services when it is destroyed.
ScreenServices::ScreenServices(QQmlEngine *engine) : QObject(engine) {}

ScreenServices::~ScreenServices()
{
    // Still null when nothing looked the provider up.
    if (m_appProvider) {
        m_appProvider->dispose();
        delete m_appProvider;
    }
}

ScreenServices *ScreenServices::of(QQmlEngine *engine)
{
    auto *services = engine->property(servicesProperty).value<ScreenServices *>();
    if (!services) {
        services = new ScreenServices(engine);
        // Owned by its engine, never by the JavaScript garbage collector.
        QQmlEngine::setObjectOwnership(services, QQmlEngine::CppOwnership);
        engine->setProperty(servicesProperty, QVariant::fromValue(services));
    }
    return services;
}

ScreenServices *ScreenServices::of(const QObject *object)
{
    QQmlEngine *engine = qmlEngine(object);
    return engine ? of(engine) : nullptr;
}

ScreenServices *ScreenServices::create(QQmlEngine *engine, QJSEngine *)
{
    return of(engine);
}

AppProvider *ScreenServices::appProvider()
{
    if (!m_appProvider) {
        // The factory is consulted only here, so one set after the first lookup has no effect.
        m_appProvider = m_appProviderFactory ? m_appProviderFactory() : new AppProvider;
        Q_ASSERT_X(m_appProvider, "ScreenServices", "the AppProvider factory returned no provider");
        // The destructor deletes the provider, so the JavaScript garbage collector must not.
        QQmlEngine::setObjectOwnership(m_appProvider, QQmlEngine::CppOwnership);
    }
    return m_appProvider;
}

std::shared_ptr<PlayerBackendFactory> ScreenServices::playerFactory(PlayerEngine engine) const
{
    // Any value other than Libmpv selects the platform factory.
    return engine == PlayerEngine::Libmpv ? m_libmpvPlayers : m_platformPlayers;
}

void ScreenServices::setPlayerFactory(PlayerEngine engine, std::shared_ptr<PlayerBackendFactory> factory)
{
    (engine == PlayerEngine::Libmpv ? m_libmpvPlayers : m_platformPlayers) = std::move(factory);
}

} // namespace telvora
