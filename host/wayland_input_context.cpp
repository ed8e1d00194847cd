#include "wayland_input_context.h"

#include <QByteArray>
#include <QLibraryInfo>
#include <QVersionNumber>
#include <QtGlobal>
#include <cstring>

#if defined(TELVORA_WAYLAND_PROBE)
#include <wayland-client.h>
#endif

namespace telvora::host {

#if defined(TELVORA_WAYLAND_PROBE)

namespace {

void onGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        static_cast<WaylandSeatProbe *>(data)->hasSeat = true;
}

void onGlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener{&onGlobal, &onGlobalRemoved};

} // namespace

WaylandSeatProbe probeWaylandSeat()
{
    WaylandSeatProbe probe;
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return probe;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return probe;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &probe);
    probe.reachable = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return probe.reachable ? probe : WaylandSeatProbe{};
}

void avoidTextInputWithoutSeat()
{
    // Qt 6.8's Wayland client (Debian 13) keeps a focused text field working on
    // a compositor without a seat; the Qt the program runs with decides, as it
    // may be newer than the one it was built with.
    if (QLibraryInfo::version() >= QVersionNumber(6, 8))
        return;
    if (qEnvironmentVariableIsSet("QT_IM_MODULE"))
        return;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("wayland"))
        return;
    const WaylandSeatProbe probe = probeWaylandSeat();
    if (probe.reachable && !probe.hasSeat)
        qputenv("QT_IM_MODULE", "compose");
}

#else

WaylandSeatProbe probeWaylandSeat()
{
    return {};
}

void avoidTextInputWithoutSeat() {}

#endif

} // namespace telvora::host
