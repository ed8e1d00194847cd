"""End-to-end: the real program, driven only as a user (and a screen reader) can:
through the accessibility tree, mouse clicks and key presses, and judged by what
it shows (accessible names and texts, window grabs).

The same journeys run on X11 and, in the test command's Wayland leg, against a
headless Wayland compositor, where the program picks Wayland by itself. A
Wayland client takes no synthetic pointer or keys from outside, so there a
button is pressed by its accessible action, and the journeys that need typed
text or key presses (marked below) run on X11 only."""

import glob
import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import e2e_support as e2e  # noqa: E402

PROGRAM = os.environ.get("TELVORA_PROGRAM", "")
# Where the accessibility trees of the pages are written, for reading by people.
TREES = os.environ.get("TELVORA_A11Y_TREES") or tempfile.mkdtemp(prefix="telvora-a11y-")

# The controls' bar lies over the bottom of the picture (64 units on the engine
# page, 56 on the standard one); a picture is judged above it.
CONTROLS_BAR = 72

# What tells the player pages apart. Both show "Pause" and "LIVE"; only the
# standard page's overlay has an "Options" menu (and a "LIVE" of its own in its
# bar), and only the engine page's controls have a "Volume" slider.
PAGE_CONTROLS = {
    "engine": {"Options": False, "Volume": True},
    "standard": {"Options": True, "Volume": False},
}


# Qt Multimedia's GStreamer backend, the only one the standard page plays
# with; Qt 6.8 as Debian 13 packages it has FFmpeg's alone, and there the
# standard page shows its error instead.
STANDARD_PLAYS = bool(glob.glob("/usr/lib/*/qt6/plugins/multimedia/libgstreamermediaplugin.so"))


def needs_standard_player(reason):
    """A journey that plays on the standard player page."""
    return unittest.skipUnless(STANDARD_PLAYS, f"Qt Multimedia has no GStreamer backend here: {reason}")


def needs_synthetic_input(reason):
    """A journey that needs pointer or keys from outside the program (XTest): X11 only."""
    return unittest.skipUnless(e2e.SCREEN.takes_synthetic_input, f"X11 only: {reason}")


class AsAUser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PROGRAM or not os.path.exists(PROGRAM):
            raise RuntimeError(f"TELVORA_PROGRAM does not name the program: {PROGRAM!r}")
        cls.bus = e2e.AccessibilityBus()
        cls.catalogue = e2e.Catalogue()
        cls.server = e2e.Server(cls.catalogue.root)
        cls.grabs = tempfile.mkdtemp(prefix="telvora-grabs-")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.catalogue.remove()
        cls.bus.stop()

    def setUp(self):
        self.app = e2e.App(PROGRAM)
        self.app.wait(role="list item", name="Home")  # the splash has given way to the home page
        self.app.wait(name="Live News, News", timeout=30)  # and the catalogue has loaded
        time.sleep(1)  # the page's entrance is over before anything is clicked

    def tearDown(self):
        self.app.kill()

    def assertOnPlayerPage(self, kind):
        """The open player page is the engine page or the standard one, told
        apart by the controls only one of them has, hidden ones included (they
        hide a few seconds after the page plays). Read once the page plays: the
        standard page makes its overlay then."""
        self.waitForStatus("Playing")

        def has(role, name):
            return self.app.find(role=role, name=name, visible=False) is not None

        found = {"Options": has("push button", "Options"), "Volume": has("slider", "Volume")}
        self.assertEqual(found, PAGE_CONTROLS[kind], f"not the {kind} player page:\n{self.app.tree()}")

    def assertPlays(self, name):
        """The picture moves: two grabs a second apart differ in the video's
        area above the controls' bar. Nothing else counts, so neither the bar
        fading out nor anything else in the window can pass for a picture."""
        self.waitForStatus("Playing")
        x, y, w, h = e2e.SCREEN.area(self.app, self.app.wait(role="animation", name="Video"))
        area = (x + 4, y + 4, w - 8, h - CONTROLS_BAR - 8)
        first, second = (os.path.join(self.grabs, f"{name}-{i}.png") for i in (1, 2))
        time.sleep(1)
        e2e.grab(first)
        time.sleep(1.2)
        e2e.grab(second)
        self.assertGreater(e2e.pixels_differ(first, second, area), 5000,
                           f"{name}: the picture does not move in {area} ({first}, {second})")

    def assertAccessible(self, page):
        """Every operable node on the page is named, every pressable one acts;
        the page's tree is kept for reading."""
        os.makedirs(TREES, exist_ok=True)
        with open(os.path.join(TREES, f"{page}.txt"), "w") as f:
            f.write(e2e.showing_tree(self.app.node) + "\n")
        faults = e2e.accessibility_faults(self.app.node)
        self.assertEqual(faults, [], f"{page}:\n{e2e.showing_tree(self.app.node)}")

    def waitForStatus(self, status, timeout=30):
        return self.app.wait(role="status bar", name=status, timeout=timeout)

    def assertClosesCleanly(self):
        status = self.app.close()
        console = self.app.console_text()
        self.assertEqual(status, 0, console)
        self.assertNotIn("cannot start", console)

    def test_home_page_and_its_tabs(self):
        app = self.app
        for label in ("Search", "FIFA World Cup 2026", "Live News, News", "Dead News, News", "Cinema One, Movies"):
            app.wait(name=label)
        app.press(app.wait(role="list item", name="Categories"))
        app.wait(name="2 channels")
        app.wait(name="Movies")
        app.press(app.wait(role="list item", name="Languages"))
        app.wait(name="Available Languages")
        app.wait(name="3 Channels Live")
        app.press(app.wait(role="list item", name="About"))
        app.wait(name="Version 1.0.0")
        app.press(app.wait(role="push button", name="Legal Disclaimer"))
        understood = app.wait(role="push button", name="I Understand")
        app.press(understood)
        e2e.wait_for(lambda: app.find(name="I Understand") is None, what="the disclaimer to close")
        app.press(app.wait(role="list item", name="Home"))
        app.wait(name="Live News, News")
        self.assertClosesCleanly()

    @needs_synthetic_input("types into the search field")
    def test_search_typed_letter_by_letter_opens_the_engine_player(self):
        app = self.app
        app.click(app.wait(role="push button", name="Search"))
        app.wait(name="Search for channels")
        e2e.type_text("cinema")
        app.wait(name="1 channel found")
        app.click(app.wait(name="Cinema One"))
        app.wait(role="push button", name="Back")
        self.assertOnPlayerPage("engine")
        self.assertPlays("search")
        self.assertIsNone(app.find(name="Failed to load stream"))
        app.click(app.wait(role="push button", name="Back"))
        app.wait(name="Live News, News")  # back on the home page, not the search
        self.assertIsNone(app.find(name="Search for channels"))
        self.assertClosesCleanly()

    def test_home_card_plays_on_the_engine_player_and_back_returns_home(self):
        app = self.app
        # Opened as a screen reader does it: the card's own action.
        app.activate(app.wait(role="push button", name="Live News, News"))
        self.assertOnPlayerPage("engine")
        self.assertPlays("engine")
        app.press(app.wait(role="push button", name="Back"))
        app.wait(role="list item", name="Home")
        app.wait(name="Dead News, News")
        self.assertClosesCleanly()

    @needs_standard_player("plays on the standard player")
    def test_categories_card_plays_on_the_standard_player(self):
        app = self.app
        app.press(app.wait(role="list item", name="Categories"))
        app.wait(name="Movies")
        app.press(app.wait(role="push button", name="Live News, News"))
        app.wait(name="LIVE")
        self.assertOnPlayerPage("standard")
        self.assertPlays("standard")
        app.press(app.wait(role="push button", name="Back"))
        app.wait(name="Movies")
        self.assertClosesCleanly()

    def test_a_dead_channel_says_so_and_offers_retry(self):
        app = self.app
        app.press(app.wait(role="push button", name="Dead News, News"))
        app.wait(name="Failed to load stream", timeout=30)
        app.wait(name="URL might be invalid or offline")
        app.wait(name="Retry")
        app.press(app.wait(role="push button", name="Back"))
        app.wait(name="Live News, News")
        self.assertClosesCleanly()

    @needs_synthetic_input("types into the search field")
    def test_every_page_can_be_used_with_a_screen_reader(self):
        app = self.app
        self.assertAccessible("home")
        app.activate(app.wait(role="list item", name="Categories"))
        app.wait(name="2 channels")
        self.assertAccessible("categories")
        app.activate(app.wait(role="list item", name="Languages"))
        app.wait(name="Available Languages")
        self.assertAccessible("languages")
        # A language that is coming soon is heard as such and does not open.
        app.wait(role="list item", name="Tamil, Coming Soon")
        app.activate(app.wait(role="list item", name="Malayalam, 3 Channels Live"))
        app.wait(role="page tab", name="Malayalam Channels")
        self.assertAccessible("language-detail")
        app.activate(app.wait(role="push button", name="Back"))
        app.activate(app.wait(role="list item", name="About"))
        app.wait(name="Version 1.0.0")
        self.assertAccessible("about")
        app.activate(app.wait(role="push button", name="Legal Disclaimer"))
        app.wait(role="dialog", name="Legal Disclaimer")
        self.assertAccessible("disclaimer")
        app.activate(app.wait(role="push button", name="I Understand"))
        e2e.wait_for(lambda: app.find(role="dialog") is None, what="the disclaimer to close")
        app.activate(app.wait(role="list item", name="Home"))
        app.activate(app.wait(role="push button", name="Search"))
        # The keys go where a user types: into the field, clicked first.
        app.click(app.wait(role="text", name="Search channels..."))
        e2e.type_text("live")
        app.wait(contains="channel found")
        self.assertAccessible("search")
        # A result row opens its channel by its action, on the engine player.
        app.activate(app.wait(role="list item", name="Live News, News"))
        self.assertOnPlayerPage("engine")
        app.wait(role="page tab", name="Live News")
        self.assertAccessible("engine-player")
        app.activate(app.wait(role="push button", name="Back"))
        if STANDARD_PLAYS:
            app.activate(app.wait(role="list item", name="Categories"))
            app.activate(app.wait(role="push button", name="Cinema One, Movies"))
            self.assertOnPlayerPage("standard")
            app.wait(name="LIVE")
            self.assertAccessible("standard-player")
        self.assertClosesCleanly()

    @needs_synthetic_input("pauses with the space key")
    def test_the_player_state_is_heard(self):
        app = self.app
        app.activate(app.wait(role="push button", name="Live News, News"))
        self.waitForStatus("Playing")
        e2e.press_keys("space")
        self.waitForStatus("Paused")
        app.wait(role="push button", name="Play")
        e2e.press_keys("space")
        self.waitForStatus("Playing")
        app.activate(app.wait(role="push button", name="Back"))
        app.activate(app.wait(role="push button", name="Dead News, News"))
        self.waitForStatus("Failed to load stream")
        app.wait(role="push button", name="Retry")
        self.assertAccessible("engine-player-error")
        self.assertClosesCleanly()

    def test_media_keys_and_the_desktop_media_widget(self):
        app = self.app
        media = e2e.MediaControls()
        self.assertIsNone(media.bus_name(), "media controls before any channel is open")
        app.activate(app.wait(role="push button", name="Live News, News"))
        self.waitForStatus("Playing")
        e2e.wait_for(media.bus_name, what="the media controls on the session bus")
        self.assertIn('"Telvora"', media.get("org.mpris.MediaPlayer2", "Identity"))
        metadata = media.get("org.mpris.MediaPlayer2.Player", "Metadata")
        self.assertIn('"Live News"', metadata)
        # The picture is the logo cache's own copy, never the playlist's address.
        self.assertRegex(metadata, r'"file:///[^"]*/logos/[0-9a-f]{64}"')
        self.assertNotIn("/logos/news.png", metadata)
        self.assertIn("boolean false", media.get("org.mpris.MediaPlayer2.Player", "CanSeek"))
        self.assertIn('"Playing"', media.get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"))
        # The media key as the desktop sends it pauses the picture, and back.
        self.assertIsNotNone(media.call("PlayPause"))
        self.waitForStatus("Paused")
        e2e.wait_for(lambda: '"Paused"' in media.get("org.mpris.MediaPlayer2.Player", "PlaybackStatus"),
                     what="the desktop to hear the pause")
        self.assertIsNotNone(media.call("Play"))
        self.waitForStatus("Playing")
        app.activate(app.wait(role="push button", name="Back"))
        app.wait(name="Live News, News")
        e2e.wait_for(lambda: media.bus_name() is None, what="the media controls to leave the bus")
        self.assertClosesCleanly()

    def test_the_desktop_media_keys_change_the_channel(self):
        app, media = self.app, e2e.MediaControls()
        player = "org.mpris.MediaPlayer2.Player"
        # The home row of News holds Live News, then Dead News.
        app.activate(app.wait(role="push button", name="Live News, News"))
        self.waitForStatus("Playing")
        e2e.wait_for(media.bus_name, what="the media controls on the session bus")
        self.assertIn("boolean true", media.get(player, "CanGoNext"))
        self.assertIn("boolean true", media.get(player, "CanGoPrevious"))
        asked_before = len(self.server.requested)
        self.assertIsNotNone(media.call("Next"))
        # The same page plays the next channel of the row: the desktop, the top
        # bar and a screen reader hear its name, and its stream is asked for.
        e2e.wait_for(lambda: '"Dead News"' in (media.get(player, "Metadata") or ""),
                     what="the desktop to hear the next channel")
        app.wait(role="page tab", name="Dead News")
        e2e.wait_for(lambda: "/streams/missing/index.m3u8" in self.server.requested[asked_before:],
                     what="the next channel's stream to be asked for")
        self.waitForStatus("Failed to load stream")
        # And back to the first: it plays again, on the page it was opened on.
        self.assertIsNotNone(media.call("Previous"))
        app.wait(role="page tab", name="Live News")
        self.waitForStatus("Playing")
        self.assertIn('"Live News"', media.get(player, "Metadata"))
        app.activate(app.wait(role="push button", name="Back"))
        app.wait(name="Dead News, News")
        self.assertClosesCleanly()


if __name__ == "__main__":
    unittest.main(verbosity=2)
