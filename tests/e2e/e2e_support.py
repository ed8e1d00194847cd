"""The real telvora program as a user meets it, for end-to-end tests.

Serves a playlist, the remote document, pictures and HLS streams on
127.0.0.1:18473 (the address the tests' build has built in), starts the program
with accessibility on, and reads and drives it only through the accessibility
tree (AT-SPI) and input events. Needs a D-Bus session bus and a display:
an X display, or a Wayland compositor alone (no DISPLAY), which the test
command's Wayland leg provides as a headless Weston with its debugging protocol
on (for its screenshots and its scene graph). scripts/test provides both.
"""

import functools
import http.server
import os
import re
import shutil
import signal
import socketserver
import subprocess
import tempfile
import threading
import time

import pyatspi

PORT = 18473
BASE = f"http://127.0.0.1:{PORT}"


def make_hls(directory, seconds=60, size="320x240"):
    """An HLS stream of a moving test picture, one-second segments; a minute
    long, so that it still plays when a slow machine reaches the grabs (its
    picture stops at the end). Made in about a second."""
    os.makedirs(directory, exist_ok=True)
    subprocess.run(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
         f"testsrc=size={size}:rate=10", "-t", str(seconds), "-c:v", "libx264",
         "-preset", "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", "-f", "hls",
         "-hls_time", "1", "-hls_list_size", "0", "-hls_playlist_type", "vod",
         "-hls_segment_filename", os.path.join(directory, "seg%03d.ts"),
         os.path.join(directory, "index.m3u8")],
        check=True, timeout=120)


def make_png(path, colour="red", size="64x64"):
    subprocess.run(["/usr/bin/convert", "-size", size, f"xc:{colour}", path], check=True, timeout=30)


class Catalogue:
    """The files behind the built-in addresses: a playlist of a few channels in
    two categories (one of them a live HLS stream, one dead), the remote
    document, logos."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="telvora-e2e-")
        make_hls(os.path.join(self.root, "streams", "live"))
        os.makedirs(os.path.join(self.root, "logos"))
        make_png(os.path.join(self.root, "logos", "news.png"), "#2060c0")
        playlist = "\n".join([
            "#EXTM3U",
            f'#EXTINF:-1 tvg-id="live.news" tvg-logo="{BASE}/logos/news.png" group-title="News",Live News',
            f"{BASE}/streams/live/index.m3u8",
            f'#EXTINF:-1 tvg-id="dead.news" tvg-logo="" group-title="News",Dead News',
            f"{BASE}/streams/missing/index.m3u8",
            f'#EXTINF:-1 tvg-id="live.movies" tvg-logo="" group-title="Movies",Cinema One',
            f"{BASE}/streams/live/index.m3u8",
            "",
        ])
        os.makedirs(os.path.join(self.root, "iptv", "languages"))
        with open(os.path.join(self.root, "iptv", "languages", "mal.m3u"), "w") as f:
            f.write(playlist)
        os.makedirs(os.path.join(self.root, "firebase"))
        with open(os.path.join(self.root, "firebase", "worldcup.json"), "w") as f:
            f.write(f'{{"streamUrl": "{BASE}/streams/live/index.m3u8"}}')

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, requested, **kwargs):
        self.requested = requested
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def send_head(self):
        self.requested.append(self.path)
        return super().send_head()

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the program gave up on a picture it no longer shows


class Server:
    """A static file server on 127.0.0.1:PORT in a thread of this process; it
    keeps the paths asked of it, in order, missing ones included."""

    def __init__(self, directory):
        self.requested = []
        handler = functools.partial(QuietHandler, directory=directory, requested=self.requested)
        socketserver.ThreadingTCPServer.allow_reuse_address = True
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", PORT), handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def wait_for(condition, timeout=20.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def walk(node):
    """Every accessible below node, depth first; nodes that vanish are skipped."""
    try:
        count = node.childCount
    except Exception:
        return
    yield node
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


# AT-SPI's name of a push button: "push button" in at-spi2-core 2.46
# (Debian 12), "button" in 2.56 (Debian 13). The journeys and the
# kept trees use the older name on both.
RENAMED_ROLES = {"button": "push button"}


def role_name(node):
    """The node's role as the journeys name it, whatever AT-SPI's version."""
    role = node.getRoleName()
    return RENAMED_ROLES.get(role, role)


def describe(node, depth=0):
    """The tree below node as indented "[role] name" lines."""
    lines = []
    try:
        lines.append("  " * depth + f"[{role_name(node)}] {node.name!r}")
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                lines.append(describe(child, depth + 1))
    except Exception:
        pass
    return "\n".join(line for line in lines if line)


class AccessibilityBus:
    """The AT-SPI bus of this D-Bus session, for the whole test run: the reader
    (pyatspi) stays connected to the bus it first found."""

    def __init__(self):
        self.launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The program and the reader must find the same bus: wait until the
        # session bus knows it, so that nothing starts a second one.
        wait_for(self._address, 20, what="the accessibility bus")
        # And until its registry answers: a program that starts while the
        # registry is still being started may never be listed by it.
        wait_for(self._registry_answers, 30, what="the accessibility registry")

    @staticmethod
    def _address():
        # Ask whether the launcher has its name first: a call to the name
        # itself would make the bus start a second launcher while this one
        # is still starting.
        owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                               capture_output=True, text=True, timeout=10)
        if owner.returncode != 0 or "boolean true" not in owner.stdout:
            return False
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], capture_output=True, text=True, timeout=10)
        return reply.returncode == 0 and "unix:" in reply.stdout

    @staticmethod
    def _registry_answers():
        try:
            return pyatspi.Registry.getDesktop(0).childCount >= 0
        except Exception:
            return False

    def stop(self):
        self.launcher.terminate()
        self.launcher.wait(5)


class App:
    """The telvora program, started with accessibility on."""

    def __init__(self, program, env=None):
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(env or {}))
        self.console_path = tempfile.mktemp(prefix="telvora-console-")
        self.console = open(self.console_path, "w")
        self.process = subprocess.Popen([program], env=environment, stdout=self.console, stderr=self.console)
        try:
            self.node = wait_for(self._find_application, 60, what="the Telvora application on the accessibility bus")
        except AssertionError as error:
            # What the program said, for the failure's report.
            state = "still running" if self.process.poll() is None else f"ended with status {self.process.returncode}"
            self.process.kill()
            self.process.wait(10)
            self.console.close()
            with open(self.console_path, errors="replace") as said:
                raise AssertionError(f"{error}; the program was {state}; its console:\n{said.read()[-4000:]}") from None

    def _find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.name == "Telvora" and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def find(self, role=None, name=None, contains=None, visible=True):
        for node in walk(self.node):
            try:
                if role and role_name(node) != role:
                    continue
                if name is not None and node.name != name:
                    continue
                if contains is not None and contains not in (node.name or ""):
                    continue
            except Exception:
                continue
            if visible and not showing(node):
                continue
            return node
        return None

    def wait(self, timeout=20.0, **query):
        return wait_for(lambda: self.find(**query), timeout, what=f"{query} in\n{self.tree()}")

    def texts(self):
        """Names of every showing node: what a screen reader can speak."""
        return [n.name for n in walk(self.node) if showing(n) and n.name]

    def activate(self, node):
        """The node's press (or click, or activate) action, as a screen reader does it."""
        action = node.queryAction()
        names = [action.getName(i).lower() for i in range(action.nActions)]
        for wanted in ("press", "click", "activate"):
            if wanted in names:
                action.doAction(names.index(wanted))
                return
        raise AssertionError(f"{node.name!r} offers no press action, only {names}")

    def click(self, node):
        """A left click at the centre of the node on screen, through the X server."""
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"],
                       check=True, timeout=30)

    def press(self, node):
        """Presses the node as the display allows: a click where it takes
        synthetic input (X11), else the node's own action, as a screen reader."""
        if SCREEN.takes_synthetic_input:
            self.click(node)
        else:
            self.activate(node)

    def frame(self):
        """The program's window in the accessibility tree."""
        return self.wait(role="frame")

    def tree(self):
        return describe(self.node)

    def console_text(self):
        if not self.console.closed:
            self.console.flush()
        with open(self.console_path) as f:
            return f.read()

    def close(self, timeout=15):
        """Closes the window as the user would and gives the exit status."""
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout)
        finally:
            self.console.close()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(5)
        if not self.console.closed:
            self.console.close()


def actions(node):
    """The names of the node's actions; none when it offers no action."""
    try:
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]
    except Exception:
        return []


# What a user can operate: each must have a name a screen reader can speak.
OPERABLE_ROLES = {"push button", "toggle button", "list item", "menu item", "check box", "radio button",
                  "slider", "text", "entry", "combo box", "page tab", "dialog", "status bar"}
# What a user presses: each must also offer an action that does what a click does.
PRESSABLE_ROLES = {"push button", "toggle button", "list item", "menu item"}


def accessibility_faults(root):
    """Showing operable nodes without a name, and enabled pressable ones
    without an action, as readable lines."""
    faults = []
    for node in walk(root):
        try:
            role = role_name(node)
            if role not in OPERABLE_ROLES or not showing(node):
                continue
            if not (node.name or "").strip():
                faults.append(f"[{role}] without a name")
            enabled = node.getState().contains(pyatspi.STATE_SENSITIVE)
            if role in PRESSABLE_ROLES and enabled and not actions(node):
                faults.append(f"[{role}] {node.name!r} without an action")
        except Exception:
            continue
    return faults


def showing_tree(root):
    """The showing part of the tree as indented "[role] name (actions)" lines."""
    lines = []

    def visit(node, depth):
        try:
            if depth > 0 and not showing(node):
                return
            names = actions(node)
            extra = f" ({', '.join(dict.fromkeys(names))})" if names else ""
            lines.append("  " * depth + f"[{role_name(node)}] {node.name!r}{extra}")
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    visit(child, depth + 1)
        except Exception:
            pass

    visit(root, 0)
    return "\n".join(lines)


class MediaControls:
    """The desktop's view of the program's media controls (MPRIS 2) on the
    session bus, read with dbus-send as a desktop's media widget would."""

    PREFIX = "org.mpris.MediaPlayer2.telvora"

    @staticmethod
    def _send(*arguments):
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", *arguments],
                               capture_output=True, text=True, timeout=10)
        return reply.stdout if reply.returncode == 0 else None

    def bus_name(self):
        names = self._send("--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames") or ""
        found = [line.split('"')[1] for line in names.splitlines()
                 if '"' in line and line.split('"')[1].startswith(self.PREFIX)]
        return found[0] if found else None

    def get(self, interface, name):
        return self._send(f"--dest={self.bus_name()}", "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                          f"string:{interface}", f"string:{name}")

    def call(self, method):
        return self._send(f"--dest={self.bus_name()}", "/org/mpris/MediaPlayer2", f"org.mpris.MediaPlayer2.Player.{method}")


def press_keys(*keys):
    """Key presses through the X server (XTest), as from the keyboard."""
    subprocess.run(["xdotool", "key", "--delay", "40", *keys], check=True, timeout=30)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True, timeout=60)


def extents(node):
    """The node's x, y, width and height in the program's own desktop coordinates.
    (Qt 6.4 gives window coordinates with a wrong size: it subtracts the
    window's position from the corner only.)"""
    return tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


class X11Screen:
    """An X display: grabs of the root window, on which a node lies where the
    program says it does; pointer and keys through XTest."""

    takes_synthetic_input = True

    def grab(self, path):
        subprocess.run(["/usr/bin/import", "-window", "root", path], check=True, timeout=30)

    def area(self, app, node):
        return extents(node)


class WaylandScreen:
    """A headless Weston with its debugging protocol on. A Wayland client is not
    told where its window lies, and takes no synthetic input from outside:
    grabs come from weston-screenshooter, and the window's place on the output
    from the compositor's scene graph (weston-debug)."""

    takes_synthetic_input = False

    def grab(self, path):
        with tempfile.TemporaryDirectory(prefix="telvora-shot-") as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=30, capture_output=True)
            shots = os.listdir(folder)
            if len(shots) != 1:
                raise AssertionError(f"weston-screenshooter left {shots}")
            shutil.move(os.path.join(folder, shots[0]), path)

    @staticmethod
    def surface(pid):
        """Where the process's top-level surface lies on the output: x, y, width, height."""
        scene = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True, timeout=30).stdout
        found = re.search(rf"role xdg_toplevel, PID {pid},.*?\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)",
                          scene)
        if not found:
            raise AssertionError(f"no window of process {pid} in the compositor's scene graph:\n{scene}")
        x1, y1, x2, y2 = map(int, found.groups())
        return x1, y1, x2 - x1, y2 - y1

    def area(self, app, node):
        """The node's area on the output: its place in the window, moved by where
        the window's content lies in its surface. Qt draws the window's frame
        into the surface, as wide on the left, right and bottom, and taller on top."""
        fx, fy, fw, fh = extents(app.frame())
        sx, sy, sw, sh = self.surface(app.process.pid)
        side = (sw - fw) // 2
        top = sh - fh - side
        x, y, w, h = extents(node)
        return x - fx + sx + side, y - fy + sy + top, w, h


def on_wayland():
    """Whether the tests run against a Wayland compositor alone; the program then
    picks Qt's Wayland platform by itself, as in a user's Wayland session."""
    return bool(os.environ.get("WAYLAND_DISPLAY")) and not os.environ.get("DISPLAY")


SCREEN = WaylandScreen() if on_wayland() else X11Screen()


def grab(path):
    SCREEN.grab(path)


def pixels_differ(first, second, area=None):
    """How many pixels differ between two grabs, within area (x, y, width, height) when given."""
    if area:
        x, y, w, h = area
        cropped = []
        for path in (first, second):
            out = f"{os.path.splitext(path)[0]}-area.png"
            subprocess.run(["/usr/bin/convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", out],
                           check=True, timeout=60)
            cropped.append(out)
        first, second = cropped
    result = subprocess.run(["/usr/bin/compare", "-metric", "AE", first, second, "null:"],
                            capture_output=True, text=True, timeout=60)
    return int(float(result.stderr.split()[0]))
