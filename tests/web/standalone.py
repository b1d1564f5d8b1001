"""The page on its own: opened from a file in Chromium and in Firefox, again without a
network after a first visit, its words when it cannot start, what it tells a screen reader,
and its steady cursor for a person who asked for less motion."""

import os
import shutil
import tempfile
import time
import unittest

import images
import keyboard as kb
from fixture import SETTINGS, PageCase, replay
from webserver import Site
import firefox

# A few keys of every kind: a colour, the legend box, the colour bar, the text page and back.
PRESSES = [kb.char("R"), kb.named("ArrowRight"), kb.shiftedarrow("ArrowDown"), kb.char("+"),
           kb.char("t"), kb.char("x")]


class InFirefox:
    """Firefox over WebDriver BiDi, with the few calls of a Chromium page the test uses."""

    def __init__(self, width, height):
        self.browser = firefox.Firefox(width, height)

    def navigate(self, url):
        self.browser.navigate(url)

    def evaluate(self, expression, awaitpromise=False):
        return self.browser.evaluate(expression)

    def waitfor(self, expression, timeout=30, what=None):
        return self.browser.waitfor(expression, timeout, what)

    def key(self, press):
        event = press.event
        shift = bool(event["modifiers"] & kb.SHIFT)
        if event.get("text"):
            self.browser.key(event["text"])  # the layout's Shift is in the character
        else:
            self.browser.key(event["key"], shift=shift)

    def close(self):
        self.browser.close()


def copyfolder(into):
    site = os.path.join(into, "site")
    shutil.copytree(SETTINGS["site"], site)
    return site


class FromFile(PageCase):
    """A page opened from a folder or a stick: index.html goes to brellix.html, which needs
    no other file; it draws and takes keys like the served page, in both browsers."""

    def chromium(self):
        return self.newpage()

    def firefox(self):
        try:
            firefox.find()
        except firefox.FirefoxMissing as missing:
            self.skipTest(str(missing))
        self.page = InFirefox(self.width, self.height)
        return self.page

    def test_opened_from_a_file(self):
        expected = replay(PRESSES)
        with tempfile.TemporaryDirectory(prefix="brellix-file-") as folder:
            site = copyfolder(folder)
            alone = os.path.join(folder, "mailed")
            os.mkdir(alone)
            shutil.copy(os.path.join(site, "brellix.html"), alone)
            cases = [("Chromium, the folder's index.html", self.chromium, site, "index.html"),
                     ("Chromium, brellix.html alone", self.chromium, alone, "brellix.html"),
                     ("Firefox, the folder's index.html", self.firefox, site, "index.html"),
                     ("Firefox, brellix.html alone", self.firefox, alone, "brellix.html")]
            for name, browser, where, page in cases:
                with self.subTest(name):
                    browser()
                    self.page.navigate("file://" + os.path.join(where, page))
                    self.waitscreen(0)
                    self.assertTrue(self.page.evaluate(
                        "location.pathname.endsWith('/brellix.html')"))
                    self.expectscreen(expected.frames[0], False, name + " 0")
                    for i, press in enumerate(PRESSES, 1):
                        self.page.key(press.event if browser == self.chromium else press)
                        self.waitscreen(i)
                        self.expectscreen(expected.frames[i], expected.textmode[i],
                                          "%s %d %r" % (name, i, press))
                    self.tearDown()


class Offline(PageCase):
    """After one visit the page opens again with the network gone, and with its server
    stopped; a new version served replaces the old one whole."""

    def test_after_a_first_visit(self):
        expected = replay(PRESSES[:2])
        with tempfile.TemporaryDirectory(prefix="brellix-offline-") as folder:
            server = Site(copyfolder(folder))
            try:
                self.newpage()
                self.page.navigate(server.url)
                self.waitscreen(0)
                self.page.waitfor("navigator.serviceWorker.controller !== null", 60,
                                  "the worker in charge")
                cases = [("network off", self.networkoff), ("server stopped", server.close)]
                for name, cut in cases:
                    with self.subTest(name):
                        cut()
                        if name == "server stopped":  # a new tab, as on another day
                            self.tearDown()
                            self.newpage()
                            self.page.navigate(server.url)
                        else:
                            self.page.call("Page.reload", ignoreCache=True)
                        self.waitscreen(0)
                        self.expectscreen(expected.frames[0], False, name + " 0")
                        for i, press in enumerate(PRESSES[:2], 1):
                            self.page.key(press.event)
                            self.waitscreen(i)
                            self.expectscreen(expected.frames[i], False, "%s %d" % (name, i))
            finally:
                server.close()

    def test_a_new_version_replaces_the_old_whole(self):
        """The folder served anew with another program pair and worker: the next visit
        still shows the kept version, whole; the one after it the new one, whole."""
        with tempfile.TemporaryDirectory(prefix="brellix-update-") as folder:
            site = copyfolder(folder)
            with open(os.path.join(site, "index.html")) as page:
                old = page.read().split('data-program="')[1].split('"')[0]
            with Site(site) as server:
                self.newpage()
                self.page.navigate(server.url)
                self.waitscreen(0)
                self.page.waitfor("navigator.serviceWorker.controller !== null", 60,
                                  "the worker in charge")
                new = "brellix-0123456789ab"
                for suffix in (".js", ".wasm"):
                    os.rename(os.path.join(site, old + suffix), os.path.join(site, new + suffix))
                for name in ("index.html", "sw.js"):
                    path = os.path.join(site, name)
                    with open(path) as f:
                        text = f.read().replace(old, new)
                    if name == "sw.js":
                        text = text.replace("const version = '", "const version = 'new")
                    with open(path, "w") as f:
                        f.write(text)
                programs = []
                for visit in range(2):
                    self.page.call("Page.reload")
                    self.waitscreen(0)
                    programs.append(self.page.evaluate("document.body.dataset.program"))
                    if visit == 0:
                        self.waitworker("brellix-new")
                self.assertEqual(programs, [old, new])
                # What the page took came from one build: the script it ran is the one that
                # its page named.
                scripts = self.page.evaluate(
                    "Array.from(document.scripts).map(s => s.src).filter(Boolean)")
                self.assertTrue(any(s.endswith(new + ".js") for s in scripts), scripts)
                self.assertFalse(any(old in s for s in scripts), scripts)

    def waitworker(self, cache, timeout=60):
        """Until the worker that keeps `cache` is the one in charge, none other waiting."""
        check = ("(async () => { const r = await navigator.serviceWorker.getRegistration();"
                 " const k = await caches.keys(); return !!(r && r.active && !r.installing"
                 " && !r.waiting && k.some(n => n.startsWith(%r))); })()" % cache)
        deadline = time.monotonic() + timeout
        while not self.page.evaluate(check, awaitpromise=True):
            if time.monotonic() > deadline:
                raise TimeoutError("the worker keeping %s never took over" % cache)
            time.sleep(0.05)

    def networkoff(self):
        self.page.call("Network.enable")
        self.page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                       downloadThroughput=-1, uploadThroughput=-1)


class Failures(PageCase):
    """A page that cannot start says what went wrong and what to do, in plain words, with a
    button that loads it again; once the cause is gone, that button brings the pattern."""

    # (case, the file taken from the folder, a script run first, the request failed as by a
    # network gone, the page's word for it, the title shown)
    CASES = [
        ("the WebAssembly missing", ".wasm", None, None, "missing",
         "Brellix could not load its program"),
        ("the program's script missing", ".js", None, None, "missing",
         "Brellix could not load its program"),
        ("the network gone before the WebAssembly", None, None, "*.wasm", "unreachable",
         "Brellix could not load its program"),
        ("no WebAssembly in the browser", None, "delete window.WebAssembly;", None, "broken",
         "This browser could not start Brellix"),
    ]

    def test_words_and_button(self):
        for case, missing, before, cut, kind, title in self.CASES:
            with self.subTest(case), tempfile.TemporaryDirectory(prefix="brellix-") as folder:
                site = copyfolder(folder)
                program = None
                with open(os.path.join(site, "index.html")) as page:
                    program = page.read().split('data-program="')[1].split('"')[0]
                moved = None
                if missing:
                    moved = os.path.join(folder, program + missing)
                    shutil.move(os.path.join(site, program + missing), moved)
                with Site(site) as server:
                    self.newpage()
                    if before:
                        self.page.call("Page.addScriptToEvaluateOnNewDocument", source=before)
                    if cut:
                        self.page.call("Fetch.enable", patterns=[{"urlPattern": cut}])
                    self.page.navigate(server.url)
                    if cut:
                        self.failrequest()
                    self.page.waitfor("(e => e !== null && !e.hidden)"
                                      "(document.getElementById('failure'))", what="the failure")
                    self.assertEqual(self.status()["failure"], kind)
                    shown = self.page.evaluate(
                        "['failure-title', 'failure-what', 'failure-do', 'again']"
                        ".map(id => document.getElementById(id).textContent)")
                    self.assertEqual(shown[0], title)
                    self.assertEqual(shown[3], "Load again")
                    for words in shown[1:3]:
                        self.assertGreater(len(words), 40)
                        for internal in ("Aborted", "ASSERTIONS", "RuntimeError", "TypeError",
                                         "scripts/web", ".wasm", "undefined"):
                            self.assertNotIn(internal, words)
                    self.assertFalse(self.status()["running"])
                    self.assertEqual(self.page.evaluate("document.activeElement.id"), "again")
                    if moved:
                        shutil.move(moved, os.path.join(site, program + missing))
                    elif cut:
                        self.page.call("Fetch.disable")
                    else:
                        self.page.call("Page.addScriptToEvaluateOnNewDocument", source="")
                        self.tearDown()
                        continue  # the browser itself lacks it: loading again cannot help
                    self.page.evaluate("document.getElementById('again').click()")
                    self.waitscreen(0)
                    self.assertTrue(self.page.evaluate(
                        "document.getElementById('ended').hidden"))
                    self.tearDown()


    def failrequest(self, timeout=30):
        """Fails the first request the browser holds back, as a network gone would."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.browser.events:
                if event.get("method") == "Fetch.requestPaused":
                    self.browser.events.remove(event)
                    self.page.call("Fetch.failRequest", requestId=event["params"]["requestId"],
                                   errorReason="InternetDisconnected")
                    return
            if time.monotonic() > deadline:
                raise TimeoutError("no request was held back")
            self.page.evaluate("1")  # reads the events that came meanwhile
            time.sleep(0.02)


HELP = " Enter or a tap shows the pad of commands; the legend box lists the keys."


class Spoken(PageCase):
    """The live region says the state after each key: colour, grid spacing, the text page."""

    STEPS = [(None, "The pattern in light grey, grid lines 10 pixels apart."),
             (kb.char("R"), "The pattern in light red, grid lines 10 pixels apart."),
             (kb.char("+"), "The pattern in light red, grid lines 5 pixels apart."),
             # 3-pixel lines 2 apart, and 1-pixel lines 1 apart, cover every pixel.
             (kb.char("+"), "The pattern in light red, the grid so fine that it is solid."),
             (kb.char("-"), "The pattern in light red, grid lines 4 pixels apart."),
             (kb.char("+"), "The pattern in light red, the grid so fine that it is solid."),
             (kb.char("+"), "The pattern in light red, the grid so fine that it is solid."),
             (kb.named("ArrowDown"), "The pattern in light red, the grid so fine that it is"
              " solid."),
             (kb.char("b"), "The pattern in blue, the grid so fine that it is solid."),
             (kb.char("-"), "The pattern in blue, the grid so fine that it is solid."),
             (kb.char("t"), "The text page, in blue; any key returns to the pattern."),
             # The first frame after the text page has 1-pixel lines.
             (kb.char("x"), "The pattern in blue, grid lines 2 pixels apart."),
             (kb.char("*"), "The pattern in light grey, grid lines 10 pixels apart.")] + [
             (kb.char("-"), "The pattern in light grey, grid lines %d pixels apart." % s)
             for s in (20, 40, 80, 160, 320)] + [
             (kb.char("-"), "The pattern in light grey, only the edge lines of the grid."),
             (kb.char("Y"), "The pattern in yellow, only the edge lines of the grid.")]

    def test_live_region_after_keys(self):
        self.open()
        self.assertEqual(self.page.evaluate(
            "document.getElementById('state').getAttribute('aria-live')"), "polite")
        count = 0
        for press, words in self.STEPS:
            if press:
                self.page.key(press.event)
                count += 1
                self.waitscreen(count)
            self.assertEqual(self.page.evaluate(
                "document.getElementById('state').textContent"), words + HELP, repr(press))


class SteadyCursor(PageCase):
    """With prefers-reduced-motion the text page's cursor stays on: the canvas is replay's
    exactly, and nothing runs while the program waits there."""

    def test_reduced_motion(self):
        self.newpage()
        self.page.call("Emulation.setEmulatedMedia", features=[
            {"name": "prefers-reduced-motion", "value": "reduce"}])
        self.page.call("Page.addScriptToEvaluateOnNewDocument",
                       source="window.timers = 0; const t = window.setTimeout;"
                       " window.setTimeout = function () { timers++;"
                       " return t.apply(this, arguments); };")
        self.page.navigate(self.site.url)
        self.waitscreen(0)
        self.page.key(kb.char("T").event)
        self.waitscreen(1)
        expected = replay([kb.char("T")]).frames[1]
        self.assertEqual(images.differences(self.canvas(), expected), [])
        before = self.page.evaluate("[timers, brellix.presented]")
        time.sleep(1.2)  # more than two blinks of a blinking cursor
        self.assertEqual(self.page.evaluate("[timers, brellix.presented]"), before)
        self.assertEqual(images.differences(self.canvas(), expected), [])


__all__ = ["FromFile", "Offline", "Failures", "Spoken", "SteadyCursor", "unittest"]
