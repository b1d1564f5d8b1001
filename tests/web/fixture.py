"""What the browser tests share: the settings from the command line, one Chromium and the
folder's server, a tab on the page with its canvas compared against brellix-replay."""

import os
import unittest

import images
from chromium import Browser, BrowserMissing, find
from replay import Replay
from webserver import Site

SETTINGS = {}


_SHARED = {}


def shared():
    """The one Chromium and the one server of the folder that the tests share, started on
    first use (a test without a chromium is skipped, saying so); stop() ends them."""
    if "browser" not in _SHARED:
        try:
            find()
        except BrowserMissing as missing:
            raise unittest.SkipTest(str(missing)) from None
        _SHARED["site"] = Site(SETTINGS["site"])
        _SHARED["browser"] = Browser()
    return _SHARED["browser"], _SHARED["site"]


def stop():
    if "browser" in _SHARED:
        _SHARED.pop("browser").close()
        _SHARED.pop("site").close()


def replay(presses, screens="all"):
    return Replay(SETTINGS["replay"], [p.token for p in presses], screens)


def replaytokens(tokens, screens="all"):
    return Replay(SETTINGS["replay"], tokens, screens)


class PageCase(unittest.TestCase):
    """A fresh tab on the page, 800 x 600 at device scale 1 unless a test says otherwise:
    the picture at scale 1, so the canvas holds exactly the VGA's pixels."""

    width, height, scale = 800, 600, 1

    mobile = False

    @property
    def browser(self):
        return shared()[0]

    @property
    def site(self):
        return shared()[1]

    def newpage(self):
        self.page = self.browser.newpage(self.width, self.height, self.scale, self.mobile)
        return self.page

    def open(self, before=None, url=None):
        self.newpage()
        if before:
            self.page.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        self.page.navigate(url or self.site.url)
        self.waitscreen(0)
        # The pad and the remote come after the first picture.
        self.page.waitfor("brellix.complete", 30, "the pad and the remote")

    def tearDown(self):
        if getattr(self, "page", None):
            self.page.close()
            self.page = None

    def status(self):
        return self.page.evaluate("window.brellix")

    def waitscreen(self, keystrokes, timeout=30):
        """Waits until the program has taken that many keystrokes and waits for the next."""
        self.page.waitfor("window.brellix && brellix.running && brellix.waiting && "
                          "brellix.keystrokes === %d" % keystrokes, timeout,
                          "the program waiting after %d keystrokes" % keystrokes)

    def canvas(self):
        return images.fromdataurl(
            self.page.evaluate("document.getElementById('screen').toDataURL('image/png')"))

    def press(self, press):
        self.page.key(press.event)

    def expectscreen(self, expected, textmode, label):
        shown = self.canvas()
        wrong = images.differences(shown, expected)
        if textmode:
            wrong = cursorblink(wrong, shown, expected)
        if wrong:
            folder = SETTINGS["failures"]
            os.makedirs(folder, exist_ok=True)
            name = "".join(c if c.isalnum() else "-" for c in label)
            shown.save(os.path.join(folder, name + "-browser.png"))
            expected.save(os.path.join(folder, name + "-replay.png"))
            self.fail("%s: %d pixels differ from replay's, the first at %s (pictures in %s)"
                      % (label, len(wrong), wrong[0], folder))


def cursorblink(wrong, shown, expected):
    """The differences left once the text mode's cursor is allowed its off phase: replay
    draws it on (at time 0); the page may show it off. Off means its 8 x 2 underline, in one
    colour in replay's picture, shows the cell's background instead."""
    if not wrong:
        return wrong
    top = (images.HEIGHT - 400) // 2
    cells = {((x // 8), (y - top) // 16) for x, y in wrong}
    rows = {(y - top) % 16 for x, y in wrong}
    if len(cells) != 1 or not rows <= {14, 15}:
        return wrong
    column, row = cells.pop()
    underline = [(column * 8 + i, top + row * 16 + j) for i in range(8) for j in (14, 15)]
    if len({expected.getpixel(p) for p in underline}) != 1:
        return wrong
    if len({shown.getpixel(p) for p in underline}) != 1:
        return wrong
    return []



def cursorblink_scaled(wrong, scale, left, top):
    """Differences in device pixels, less those inside one cell's cursor underline."""
    inside = [((x - left) // scale, (y - top) // scale) for x, y in wrong]
    band = (images.HEIGHT - 400) // 2
    cells = {(x // 8, (y - band) // 16) for x, y in inside}
    rows = {(y - band) % 16 for x, y in inside}
    if len(cells) == 1 and rows <= {14, 15}:
        return []
    return wrong


