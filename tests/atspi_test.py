#!/usr/bin/python3
"""Drives the real KORVELLA through AT-SPI, as a screen reader and its user would: presses
"Roll It" through its Press action, writes the trait box through its editable text, listens
for what the program announces, and tries to write the result box.

Run under tests/with_atspi_bus, which gives it a D-Bus session with the accessibility bus:

    tests/with_atspi_bus /usr/bin/python3 tests/atspi_test.py build/default/app/KORVELLA
"""

import os
import subprocess
import sys
import unittest

from gi.repository import Gio, GLib

# AT-SPI clients look for the accessibility bus on the display before the session bus, so
# another session's bus on the same display could answer. Name this session's own.
os.environ["AT_SPI_BUS_ADDRESS"] = Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
    "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
    Gio.DBusCallFlags.NONE, -1).unpack()[0]

import pyatspi  # noqa: E402 (reads the address when imported)
from gi.repository import Atspi  # noqa: E402

KORVELLA = None  # the executable, from the command line
HINT = "Type a whole number from -32768 to 32767."
SECONDS = 20  # for anything to arrive; only a broken program takes that long


def run_until(done, seconds=SECONDS):
    """Runs the main loop, which delivers AT-SPI events, until done() holds or time is up."""
    if done():
        return True
    loop = GLib.MainLoop()

    def check():
        if done():
            loop.quit()
        return GLib.SOURCE_CONTINUE

    def expire():
        loop.quit()
        return GLib.SOURCE_CONTINUE

    sources = [GLib.timeout_add(20, check), GLib.timeout_add(seconds * 1000, expire)]
    loop.run()
    for source in sources:
        GLib.source_remove(source)
    return done()


def find(root, role, name=None):
    """The first object under root (depth first) with this role and, if given, this name."""
    return pyatspi.findDescendant(
        root, lambda o: o.getRole() == role and (name is None or o.name == name))


class AtSpiTest(unittest.TestCase):
    def setUp(self):
        # Given the address this way, Qt 6.4 turns its accessibility on before it listens for
        # that, and never publishes anything; it finds this session's bus by itself.
        environment = dict(os.environ)
        del environment["AT_SPI_BUS_ADDRESS"]
        self.korvella = subprocess.Popen([KORVELLA], env=environment)
        self.addCleanup(self.stop)
        self.announced = []
        self.listening = False
        pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, self.on_showing,
                        "object:state-changed:showing")

        def window():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.korvella.pid:
                    return find(app, pyatspi.ROLE_FRAME)
            return None

        self.assertTrue(run_until(lambda: window() is not None and
                                  find(window(), pyatspi.ROLE_PUSH_BUTTON, "Roll It")),
                        "KORVELLA did not show up on the accessibility bus")
        self.window = window()
        self.result = find(self.window, pyatspi.ROLE_TEXT, "Successes:")
        self.trait = find(self.window, pyatspi.ROLE_TEXT, "Trait Value:")
        self.button = find(self.window, pyatspi.ROLE_PUSH_BUTTON, "Roll It")
        self.assertIsNotNone(self.result)
        self.assertIsNotNone(self.trait)
        self.listening = True

    def stop(self):
        self.korvella.kill()
        self.korvella.wait()

    def on_showing(self, event):
        # Only what the program says from now on; and only its own notifications.
        if (self.listening and event.detail1 == 1 and
                event.source.getRole() == pyatspi.ROLE_NOTIFICATION and
                event.source.get_process_id() == self.korvella.pid):
            self.announced.append(event.source.name)

    def text_of(self, box):
        text = box.queryText()
        return text.getText(0, text.characterCount)

    def press_roll_it(self):
        action = self.button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("Press", names)
        action.doAction(names.index("Press"))

    def announcement_after(self, act):
        """The first thing the program announces after act()."""
        before = len(self.announced)
        act()
        self.assertTrue(run_until(lambda: len(self.announced) > before), "nothing was announced")
        return self.announced[before]

    def set_trait(self, text):
        self.trait.queryEditableText().setTextContents(text)
        self.assertEqual(self.text_of(self.trait), text)

    def test_window_is_the_programs_frame(self):
        self.assertEqual(self.window.name, "Korvella")
        self.assertEqual(self.window.getRole(), pyatspi.ROLE_FRAME)

    def test_every_roll_is_announced_with_its_label(self):
        # No dice always shows 0: the same result twice must be announced twice.
        self.set_trait("0")
        for _ in range(2):
            self.assertEqual(self.announcement_after(self.press_roll_it), "Successes: 0")
            self.assertEqual(self.text_of(self.result), "0")

        self.set_trait("7")
        said = self.announcement_after(self.press_roll_it)
        shown = self.text_of(self.result)
        self.assertIn(int(shown), range(-7, 15))
        self.assertEqual(said, "Successes: " + shown)

    def test_rejection_is_announced(self):
        self.set_trait("3")
        self.announcement_after(self.press_roll_it)
        shown = self.text_of(self.result)

        for text in ("x", ""):
            with self.subTest(trait=text):
                self.set_trait(text)
                self.assertEqual(self.announcement_after(self.press_roll_it), HINT)
                self.assertEqual(self.text_of(self.result), shown)

    def test_result_box_cannot_be_written(self):
        self.set_trait("0")
        self.announcement_after(self.press_roll_it)
        self.assertEqual(self.text_of(self.result), "0")

        self.assertNotIn("EditableText", pyatspi.listInterfaces(self.result))
        self.assertFalse(self.result.getState().contains(pyatspi.STATE_EDITABLE))
        self.assertTrue(self.result.getState().contains(pyatspi.STATE_READ_ONLY))
        # A client may call the editable-text methods whether offered or not; Qt then falls
        # back to setting the object's value.
        Atspi.EditableText.set_text_contents(self.result, "77")
        Atspi.EditableText.insert_text(self.result, 0, "5", 1)
        Atspi.EditableText.delete_text(self.result, 0, 1)
        self.assertEqual(self.text_of(self.result), "0")


if __name__ == "__main__":
    KORVELLA = sys.argv.pop(1)
    unittest.main()
