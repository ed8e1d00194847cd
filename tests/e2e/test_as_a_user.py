"""End-to-end: the real program, driven only as a user (and a screen reader) can."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import e2e_support as e2e  # noqa: E402

PROGRAM = os.environ.get("TELVORA_PROGRAM", "")


class AsAUser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PROGRAM or not os.path.exists(PROGRAM):
            raise RuntimeError(f"TELVORA_PROGRAM does not name the program: {PROGRAM!r}")
        cls.catalogue = e2e.Catalogue()
        cls.server = e2e.Server(cls.catalogue.root)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        cls.catalogue.remove()

    def setUp(self):
        self.app = e2e.App(PROGRAM)

    def tearDown(self):
        self.app.kill()

    def test_splash_gives_way_to_the_home_page_and_the_window_closes_cleanly(self):
        app = self.app
        app.wait(role="list item", name="Home")
        for tab in ("Home", "Categories", "Languages", "About"):
            app.wait(role="list item", name=tab)
        app.wait(role="push button", name="Search")
        status = app.close()
        self.assertEqual(status, 0, app.console_text())
        self.assertNotIn("cannot start", app.console_text())


if __name__ == "__main__":
    unittest.main(verbosity=2)
