#pragma once

namespace telvora::host {

// What the Wayland compositor that Qt would connect to offers an application
// for text input.
struct WaylandSeatProbe {
    bool reachable = false; // a compositor answered
    bool hasSeat = false;   // it announced at least one seat (keyboard, pointer...)
};

// Connects to the compositor the way Qt's Wayland platform does (WAYLAND_DISPLAY,
// else wayland-0 in XDG_RUNTIME_DIR), reads the globals it announces in one
// round trip and disconnects. Not reachable when no compositor answers, and when
// the session handed over an already open connection (WAYLAND_SOCKET), which
// only Qt may take.
WaylandSeatProbe probeWaylandSeat();

// Call before the application object exists. Qt 6.4's Wayland client talks to
// the compositor's text-input protocol through the first seat without checking
// that there is one: on a compositor that offers text input but no seat (a
// headless one, as in kiosks and test machines), the first text item crashes it
// while working out its alignment. There, this chooses the compose input context,
// the one Qt itself uses on compositors without text input. Desktops always have a
// seat and keep the compositor's text input; an input method the user named
// (QT_IM_MODULE) and a platform other than Wayland (QT_QPA_PLATFORM) are left
// alone. Changes nothing on macOS, nor with Qt 6.8 and later, whose Wayland
// client no longer needs it.
void avoidTextInputWithoutSeat();

} // namespace telvora::host
