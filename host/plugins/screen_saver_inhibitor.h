#pragma once

#include "keep_awake_plugin.h"

#include <QDBusConnection>
#include <QObject>
#include <optional>

class QDBusPendingCallWatcher;

namespace telvora::host {

// Keeps the display awake through the desktop's org.freedesktop.ScreenSaver
// service: Inhibit when switched on, UnInhibit with its cookie when switched
// off. Calls go out asynchronously; a switch-off that arrives while the
// Inhibit call is still under way is carried out when its cookie comes back.
// Without a bus or a service, playback goes on and one console line says why.
class ScreenSaverInhibitor final : public QObject, public DisplaySleepInhibitor {
    Q_OBJECT
public:
    // On the session bus, connected when first switched on: nothing is done on
    // the bus while the window loads.
    ScreenSaverInhibitor() = default;
    explicit ScreenSaverInhibitor(const QDBusConnection &bus);
    ~ScreenSaverInhibitor() override;

    void enable() override;
    void disable() override;

    // True while the service holds an inhibition of ours.
    bool isInhibiting() const { return m_cookie.has_value(); }

    static constexpr const char *service = "org.freedesktop.ScreenSaver";
    static constexpr const char *path = "/org/freedesktop/ScreenSaver";
    static constexpr const char *interface = "org.freedesktop.ScreenSaver";

signals:
    // For tests: the service answered an Inhibit call (or failed to).
    void inhibitAnswered();

private:
    void onInhibitReply(QDBusPendingCallWatcher *watcher);
    void unInhibit();
    QDBusConnection &bus();

    std::optional<QDBusConnection> m_bus;
    bool m_wanted = false;
    bool m_inhibitPending = false;
    std::optional<uint> m_cookie;
};

} // namespace telvora::host
