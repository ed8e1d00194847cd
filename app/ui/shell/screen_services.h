#pragma once

#include "catalogue/providers/app_provider.h"
#include "engine/player_backend.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <chrono>
#include <functional>
#include <memory>

namespace telvora {

// The engines a player page can play with.
enum class PlayerEngine {
    Libmpv,   // the engine player page
    Platform, // the standard player page: Qt Multimedia
};

// The viewer's sound: volume (0 to 100) and mute, as last set on a player
// page's controls. Kept in memory for the rest of the run, so that the
// players made after a switch, a Retry or on another page start with it.
struct SoundChoice {
    double volume = 100.0;
    bool muted = false;
};

// What the screens of one QML engine reach beyond themselves, one object per
// engine: the catalogue state (the one AppProvider, made on its first lookup
// and disposed with the services, which live as long as their engine), the
// factories the player pages make their players with, and the wait before a
// player attempt. Screens find it through the engine that made them, so a
// new page needs no wiring; a test gives its own engine's services its fakes
// before the first page that reads them is made, and nothing outlives the
// engine.
class ScreenServices : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Services)
    QML_SINGLETON
    Q_PROPERTY(telvora::AppProvider *appProvider READ appProvider CONSTANT)
public:
    // Makes the AppProvider; the services take ownership of it.
    using AppProviderFactory = std::function<AppProvider *()>;
    // Completes after the given time.
    using Wait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    ~ScreenServices() override;

    // The services of the engine, made on the first call.
    static ScreenServices *of(QQmlEngine *engine);
    // The services of the engine that made the object; null for an object
    // that no QML engine made.
    static ScreenServices *of(const QObject *object);
    // How QML makes the singleton: the engine's services.
    static ScreenServices *create(QQmlEngine *engine, QJSEngine *);

    AppProvider *appProvider();
    bool hasCreatedAppProvider() const { return m_appProvider != nullptr; }
    // How the AppProvider is made at its first lookup, e.g. services on local
    // addresses; empty (the default): services on the built-in settings.
    void setAppProviderFactory(AppProviderFactory factory) { m_appProviderFactory = std::move(factory); }

    // What pages playing with the engine make their players with; null (the
    // default) for the engine's own players.
    std::shared_ptr<PlayerBackendFactory> playerFactory(PlayerEngine engine) const;
    void setPlayerFactory(PlayerEngine engine, std::shared_ptr<PlayerBackendFactory> factory);

    // What the player pages wait with: the engine page before each attempt,
    // both pages between the attempts that bring a stopped stream back;
    // empty (the default) for the event loop's timer.
    const Wait &wait() const { return m_wait; }
    void setWait(Wait wait) { m_wait = std::move(wait); }

    // The viewer's sound, shared by every player page of the engine.
    const std::shared_ptr<SoundChoice> &soundChoice() const { return m_soundChoice; }

private:
    explicit ScreenServices(QQmlEngine *engine);

    AppProvider *m_appProvider = nullptr;
    AppProviderFactory m_appProviderFactory;
    std::shared_ptr<PlayerBackendFactory> m_libmpvPlayers;
    std::shared_ptr<PlayerBackendFactory> m_platformPlayers;
    Wait m_wait;
    std::shared_ptr<SoundChoice> m_soundChoice = std::make_shared<SoundChoice>();
};

} // namespace telvora
