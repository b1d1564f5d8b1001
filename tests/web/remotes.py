"""A TV's remote and a gamepad, one table: each reaches every command of the program, the
coloured keys directly, the rest through the pad (Select opens it, the arrows move between
its buttons, Select presses one); Back closes the pad, and ends the program when it is
closed. The canvas equals replay's after each command."""

from devices import COMMANDS
from fixture import PageCase, replaytokens

# The Gamepad API stubbed: one standard gamepad whose buttons the test presses.
GAMEPAD = """
  window.testpad = {index: 0, id: 'test', mapping: 'standard', connected: true, timestamp: 0,
    axes: [0, 0, 0, 0],
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  Object.defineProperty(Navigator.prototype, 'getGamepads',
                        {value: () => [window.testpad], configurable: true});
"""
FRAMES = "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))"


class Remote:
    """A remote's keys as a TV's browser gives them."""

    name = "TV remote"
    KEYS = {"up": ("ArrowUp", "ArrowUp", 38), "down": ("ArrowDown", "ArrowDown", 40),
            "left": ("ArrowLeft", "ArrowLeft", 37), "right": ("ArrowRight", "ArrowRight", 39),
            "select": ("Enter", "Enter", 13), "back": ("", "GoBack", 0),
            "red": ("", "ColorF0Red", 403), "green": ("", "ColorF1Green", 404),
            "yellow": ("", "ColorF2Yellow", 405), "blue": ("", "ColorF3Blue", 406)}
    before = None

    def connect(self, page):
        self.page = page

    def press(self, what):
        code, key, keycode = self.KEYS[what]
        event = {"code": code, "key": key, "modifiers": 0}
        if keycode:
            event["windowsVirtualKeyCode"] = keycode
        self.page.key(event)


class Gamepad:
    """A gamepad's buttons in the standard layout."""

    name = "gamepad"
    BUTTONS = {"up": 12, "down": 13, "left": 14, "right": 15, "select": 0, "back": 1,
               "blue": 2, "yellow": 3, "red": 4, "green": 5}
    before = GAMEPAD

    def connect(self, page):
        self.page = page
        page.evaluate("window.dispatchEvent(new Event('gamepadconnected'))")

    def press(self, what):
        button = self.BUTTONS[what]
        for down in (True, False):
            self.page.evaluate("Object.assign(testpad.buttons[%d], {pressed: %s, value: %d})"
                               % (button, "true" if down else "false", int(down)))
            self.page.evaluate(FRAMES, awaitpromise=True)


class Remotes(PageCase):
    width, height, scale = 1280, 720, 1

    def focused(self):
        return self.page.evaluate("document.activeElement.getAttribute('aria-label')")

    def reach(self, device, label):
        """Moves the focus to the button by the arrows, rows first."""
        for _ in range(40):
            where = self.page.evaluate(
                "(a => (b => [b.left - a.left, b.top - a.top, a.width, a.height])("
                "document.querySelector('#pad button[aria-label=\"%s\"]')"
                ".getBoundingClientRect()))(document.activeElement.getBoundingClientRect())"
                % label)
            dx, dy, w, h = where
            if abs(dy) > h / 2:
                device.press("down" if dy > 0 else "up")
            elif abs(dx) > w / 2:
                device.press("right" if dx > 0 else "left")
            else:
                self.assertEqual(self.focused(), label)
                return
        self.fail("the arrows never reached %s (at %s, %s away)"
                  % (label, self.focused(), where))

    def test_every_command(self):
        direct = [("red", "r"), ("green", "g"), ("yellow", "y"), ("blue", "b")]
        tokens = [t for _, t in direct] + [t for _, t in COMMANDS] + ["Esc"]
        expected = replaytokens(tokens)
        for device in (Remote(), Gamepad()):
            with self.subTest(device.name):
                self.open(before=device.before)
                device.connect(self.page)
                count = 0
                for what, token in direct:
                    device.press(what)
                    count += 1
                    self.waitscreen(count)
                    self.expectscreen(expected.frames[count], False,
                                      "%s %d %s" % (device.name, count, what))
                device.press("select")
                self.page.waitfor("!document.getElementById('pad').hidden", what="the pad")
                self.assertEqual(self.focused(), "blue (b)")  # the current colour
                self.assertEqual(self.status()["keystrokes"], count)  # Select is no key
                for label, token in COMMANDS:
                    self.reach(device, label)
                    device.press("select")
                    count += 1
                    self.waitscreen(count)
                    self.expectscreen(expected.frames[count], expected.textmode[count],
                                      "%s %d %s" % (device.name, count, label))
                device.press("back")
                self.page.waitfor("document.getElementById('pad').hidden", what="no pad")
                self.assertEqual(self.status()["keystrokes"], count)
                device.press("back")
                self.page.waitfor("brellix.exitstatus !== null", what="the end")
                self.assertEqual(self.page.evaluate(
                    "[brellix.exitstatus, document.getElementById('closing').textContent]"),
                    [expected.status, expected.out])
                self.tearDown()


__all__ = ["Remotes"]
