#pragma once
// What crosses between the host program and the App library: nothing but these
// interfaces and Qt value types. The host owns every object named here; App only
// calls through them and never frees them.

#include <QString>
#include <QVariant>
#include <functional>

class QQuickWindow;

namespace telvora {

// Reply of one call on a platform channel.
struct ChannelReply {
    bool ok = false;
    QVariant value;
    QString error;

    static ChannelReply success(QVariant v = {}) { return {true, std::move(v), {}}; }
    static ChannelReply failure(QString message) { return {false, {}, std::move(message)}; }
};

// Answers calls of one channel: a method name and its arguments.
using ChannelHandler = std::function<ChannelReply(const QString &method, const QVariant &arguments)>;

// Given to one native plug-in at registration: where it publishes its channels.
class PluginRegistrar {
public:
    virtual ~PluginRegistrar() = default;
    virtual void setChannelHandler(const QString &channel, ChannelHandler handler) = 0;
};

// The host side of the facility registry.
class PluginRegistry {
public:
    virtual ~PluginRegistry() = default;
    virtual PluginRegistrar *registrarForPlugin(const QString &pluginKey) = 0;
};

// The App side of the facility registry: looks up channels by name and calls them.
class PlatformChannels {
public:
    virtual ~PlatformChannels() = default;
    virtual bool hasChannel(const QString &channel) const = 0;
    virtual ChannelReply invoke(const QString &channel, const QString &method,
                                const QVariant &arguments = {}) = 0;
};

// Handed to App's entry by the host view controller, which keeps it for the run.
struct HostContext {
    int interfaceVersion = 2;
    QQuickWindow *window = nullptr;
    PlatformChannels *channels = nullptr;
    // Start-up can still fail after the entry has returned 0: the media engine
    // is opened once the first frame is on screen. App has then removed its root
    // and printed the reason; the host shows it and ends with a failure status.
    std::function<void(const QString &reason)> startFailedLater;
};

inline constexpr int hostInterfaceVersion = 2;

} // namespace telvora

// App's exported entry points, resolved by name by the host at run time.
// telvoraAppMain returns 0 when the root is shown, non-zero when start-up failed
// (the reason has then been printed to the console and is in telvoraAppLastError).
// The context must outlive the root: see HostContext::startFailedLater.
extern "C" {
using TelvoraAppMainFn = int (*)(const telvora::HostContext *context);
using TelvoraAppShutdownFn = void (*)();
using TelvoraAppLastErrorFn = const char *(*)();
}
inline constexpr const char *telvoraAppMainSymbol = "telvoraAppMain";
inline constexpr const char *telvoraAppShutdownSymbol = "telvoraAppShutdown";
inline constexpr const char *telvoraAppLastErrorSymbol = "telvoraAppLastError";
