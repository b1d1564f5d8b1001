#!/usr/bin/python3
"""The web edition in headless Chromium, against brellix-replay.

Real key events go in through the DevTools protocol (Input.dispatchKeyEvent); every screen
the page shows is read back from its canvas and compared pixel for pixel with the one that
brellix-replay writes for the same keystrokes. A screen that does not match is saved beside
the expected one in the failures folder.

    run.py --site build/web --replay build/web-host/apps/brellix-replay [--failures DIR]
           [--seed N] [unittest arguments]
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import images  # noqa: E402
import keyboard as kb  # noqa: E402
from fixture import SETTINGS, PageCase, cursorblink_scaled, replay, stop  # noqa: E402
from webserver import Site  # noqa: E402
# The tests of the page on every screen, in modules of their own.
from devices import *  # noqa: E402,F401,F403
from remotes import *  # noqa: E402,F401,F403
from standalone import *  # noqa: E402,F401,F403

class KeyScripts(PageCase):
    """Every screen of each key script, as the page shows it, equals replay's."""

    # Num Lock on, or off with Shift: the keypad digits. Num Lock off alone: the arrows.
    SCRIPTS = {
        "colours": [kb.char(c) for c in "RgCbWyMmBGcrYw"],
        "finer and coarser": [kb.char("+"), kb.char("+"), kb.keypadop("+"), kb.char("+"),
                              kb.char("-"), kb.keypadop("-")] +
                             [kb.char("-")] * 7 + [kb.char("*"), kb.char("-"),
                                                   kb.keypadop("*")],
        "flip": [kb.char("f"), kb.char("G"), kb.char("F"), kb.char("f"), kb.char("*")],
        "bar by the keypad with Num Lock": [kb.keypad(d, numlock=True)
                                            for d in "2" * 3 + "4" * 3 + "8" * 6 + "6" * 5],
        "bar by Shift and the keypad": [kb.keypad(d, numlock=False, shift=True)
                                        for d in "8" * 4 + "6" * 3 + "2" * 6 + "4" * 4],
        "box by the keypad without Num Lock": [kb.keypad(d, numlock=False)
                                               for d in "4" * 3 + "2" * 3 + "6" * 5 + "8"],
        "box by Shift and the keypad with Num Lock": [kb.keypad(d, numlock=True, shift=True)
                                                      for d in "6" * 3 + "8" * 3],
        "box by the arrows": [kb.named(n) for n in ["ArrowUp"] * 3 + ["ArrowLeft"] * 4 +
                              ["ArrowDown"] * 6 + ["ArrowRight"] * 5] + [kb.char("*")],
        # Shift with a grey arrow is the keypad arrow with Shift, for keyboards without one.
        "bar by Shift and the grey arrows": [kb.shiftedarrow(n) for n in ["ArrowUp"] * 4 +
                                             ["ArrowRight"] * 3 + ["ArrowDown"] * 6 +
                                             ["ArrowLeft"] * 4],
        "text page": [kb.char("M"), kb.char("T"), kb.char("x"), kb.char("t"), kb.named("Escape"),
                      kb.char("c"), kb.char("T"), kb.keypad("8", numlock=True)],
        # A German layout: the key at the place of the US Z types y, the one at Y types z.
        "German layout": [kb.layout("KeyZ", "y", 0x2C), kb.layout("KeyY", "z", 0x15),
                          kb.layout("KeyZ", "Y", 0x2C, modifiers=kb.SHIFT),
                          kb.layout("KeyY", "Z", 0x15, modifiers=kb.SHIFT)],
    }

    def test_scripts(self):
        for name, presses in self.SCRIPTS.items():
            with self.subTest(name):
                expected = replay(presses)
                self.assertEqual(len(expected.frames), len(presses) + 1, expected.err)
                self.open()
                self.expectscreen(expected.frames[0], expected.textmode[0], name + " 0")
                for i, press in enumerate(presses, 1):
                    self.press(press)
                    self.waitscreen(i)
                    self.expectscreen(expected.frames[i], expected.textmode[i],
                                      "%s %d %r" % (name, i, press))
                self.tearDown()

    def test_esc_ends_with_the_closing_text_and_starts_again(self):
        presses = [kb.char("R"), kb.named("Escape")]
        expected = replay(presses)
        self.open()
        self.press(presses[0])
        self.waitscreen(1)
        self.press(presses[1])
        self.page.waitfor("brellix.exitstatus !== null", what="the end of the program")
        shown = self.page.evaluate(
            "[document.getElementById('closing').textContent,"
            " document.getElementById('ended').hidden, document.getElementById('stage').hidden,"
            " brellix.exitstatus, document.activeElement.id]")
        self.assertEqual(shown, [expected.out, False, True, expected.status, "again"])
        # Enter on the button that has the focus: a fresh run from its first screen.
        self.page.key({"code": "Enter", "key": "Enter", "text": "\r",
                       "windowsVirtualKeyCode": 13})
        self.waitscreen(0)
        self.expectscreen(expected.frames[0], False, "started again")
        self.assertTrue(self.page.evaluate("document.getElementById('ended').hidden"))


class FastKeys(PageCase):
    """A thousand keys sent in one burst, without waiting for the program: none is lost or
    doubled, and the last screen equals replay's."""

    def test_thousand_keys(self):
        pool = ([kb.char(c) for c in "bgcrmywBGCRMYW+-*fF"] +
                [kb.keypadop(c) for c in "+-*"] +
                [kb.named(n) for n in ("ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight")] +
                [kb.keypad(d, numlock=True) for d in "2468"] +
                [kb.keypad(d, numlock=False, shift=True) for d in "2468"] +
                [kb.keypad(d, numlock=False) for d in "2468"] +
                [kb.shiftedarrow(n) for n in ("ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight")])
        rng = random.Random(SETTINGS["seed"])
        presses = [rng.choice(pool) for _ in range(1000)]
        expected = replay(presses, screens="last")
        self.open()
        events = []
        for press in presses:
            down = dict(press.event, type="keyDown" if press.event.get("text") else "rawKeyDown")
            up = {k: v for k, v in press.event.items() if k not in ("text", "unmodifiedText")}
            events += [("Input.dispatchKeyEvent", dict(down)), ("Input.dispatchKeyEvent",
                                                                dict(up, type="keyUp"))]
        self.page.burst(events)
        self.waitscreen(1000, timeout=120)
        self.expectscreen(expected.frames[-1], False, "after 1000 keys, seed %d" % SETTINGS["seed"])
        self.assertEqual(self.status()["keystrokes"], 1000)


class BrowserKeys(PageCase):
    """The program's keys do not reach the browser; the browser's shortcuts stay its own and
    do not reach the program."""

    def test_which_keys_are_whose(self):
        self.open()
        self.page.evaluate("window.seen = []; document.addEventListener('keydown',"
                           " (e) => seen.push([e.code, e.defaultPrevented]))")
        programs = [kb.char("r"), kb.char(" "), kb.named("ArrowDown"), kb.char("/"),
                    kb.char("'"), kb.keypad("2", numlock=False), kb.named("Tab", "Tab")]
        browsers = [kb.Press("KeyT", "t", None, modifiers=kb.CTRL),
                    kb.Press("KeyW", "w", None, modifiers=kb.CTRL),
                    kb.Press("KeyL", "l", None, modifiers=kb.ALT)] + [
                    kb.Press(f, f, None) for f in ("F5", "F11", "F12")]
        for i, press in enumerate(programs, 1):
            self.press(press)
            self.waitscreen(i)
        for press in browsers:
            self.press(press)
        seen = self.page.evaluate("seen")
        self.assertEqual(seen, [[p.event["code"], True] for p in programs] +
                         [[p.event["code"], False] for p in browsers])
        self.assertEqual(self.status()["keystrokes"], len(programs))

    def test_full_screen_on_the_first_key_and_alt_enter(self):
        self.open()
        self.assertFalse(self.page.evaluate("!!document.fullscreenElement"))
        self.press(kb.char("g"))
        self.waitscreen(1)
        self.page.waitfor("!!document.fullscreenElement", what="full screen")
        altenter = kb.Press("Enter", "Enter", None, modifiers=kb.ALT)
        self.press(altenter)
        self.page.waitfor("!document.fullscreenElement", what="a window again")
        self.press(altenter)
        self.page.waitfor("!!document.fullscreenElement", what="full screen again")
        self.assertEqual(self.status()["keystrokes"], 1)  # Alt+Enter is no keystroke
        self.press(kb.named("Escape"))
        self.page.waitfor("brellix.exitstatus !== null && !document.fullscreenElement",
                          what="the end, out of full screen")


class Picture(PageCase):
    """Each VGA pixel covers exactly scale x scale device pixels, the picture centred on
    black, at device scale factors 1, 1.5 and 2: the screenshot, in device pixels, against
    replay's first screen enlarged."""

    # (CSS width, height, device scale factor) -> (scale, left, top) in device pixels
    VIEWS = [((1280, 1024, 1), (2, 0, 32)), ((1000, 800, 1.5), (2, 110, 120)),
             ((1000, 800, 2), (3, 40, 80)), ((700, 500, 1.5), (1, 205, 135)),
             ((1200, 900, 1.1), (2, 20, 15))]

    def test_whole_device_pixels(self):
        first = replay([]).frames[0]
        for (w, h, dpr), (scale, left, top) in self.VIEWS:
            with self.subTest(width=w, height=h, ratio=dpr):
                self.width, self.height, self.scale = w, h, dpr
                self.open()
                self.assertEqual(self.status()["scale"], scale)
                self.assertTrue(self.status()["wholepixels"])
                shot = images.load(self.page.screenshot())
                self.assertEqual(shot.size, (round(w * dpr), round(h * dpr)))
                expected = images.Image.new("RGB", shot.size)
                expected.paste(images.enlarged(first, scale), (left, top))
                wrong = images.differences(shot, expected)
                self.assertEqual(len(wrong), 0, "first wrong device pixel at %s" % (wrong[:1],))
                self.tearDown()

    def test_pinch_zoom_is_told(self):
        self.open()
        self.page.call("Emulation.setPageScaleFactor", pageScaleFactor=1.5)
        self.page.waitfor("!brellix.wholepixels", what="the pinch zoom noticed")
        self.assertEqual(self.page.evaluate(
            "[document.getElementById('notice').hidden,"
            " document.getElementById('notice').textContent.includes('150 %')]"), [False, True])
        self.page.call("Emulation.setPageScaleFactor", pageScaleFactor=1)
        self.page.waitfor("brellix.wholepixels && document.getElementById('notice').hidden",
                          what="the notice gone again")

    def test_smaller_than_the_picture_is_told(self):
        """At scale 1, centred, its edges cut off, and a notice that says so."""
        self.width, self.height, self.scale = 600, 400, 1
        self.open()
        self.assertEqual(self.page.evaluate(
            "[brellix.scale, brellix.left, brellix.top, brellix.cut,"
            " document.getElementById('notice').hidden,"
            " document.getElementById('notice').textContent.includes('cut off')]"),
            [1, -20, -40, True, False, True])
        self.page.evaluate("document.getElementById('notice').hidden = true")
        shot = images.load(self.page.screenshot())
        expected = replay([]).frames[0].crop((20, 40, 620, 440))
        self.assertEqual(images.differences(shot, expected), [])
        self.page.resize(800, 600, 1)
        self.page.waitfor("!brellix.cut && document.getElementById('notice').hidden",
                          what="the notice gone at 800 x 600")

    def test_text_page_keeps_the_pattern_scale_and_place(self):
        self.width, self.height, self.scale = 1000, 800, 1.5
        self.open()
        self.press(kb.char("t"))
        self.waitscreen(1)
        text = replay([kb.char("t")]).frames[1]
        shot = images.load(self.page.screenshot())
        expected = images.Image.new("RGB", shot.size)
        expected.paste(images.enlarged(text, 2), (110, 120))
        wrong = cursorblink_scaled(images.differences(shot, expected), 2, 110, 120)
        self.assertEqual(len(wrong), 0, "first wrong device pixel at %s" % (wrong[:1],))


class Idle(PageCase):
    """While the program waits, the page does nothing: no timer and no animation frame in
    graphics; on the text page, one timer at a time, one per blink of the cursor."""

    COUNTING = """
      window.counted = {timeouts: 0, fired: 0, intervals: 0, frames: 0, pending: 0, most: 0};
      (() => {
        const timeout = window.setTimeout, clear = window.clearTimeout;
        const live = new Set();
        window.setTimeout = function (callback, delay, ...rest) {
          counted.timeouts++;
          const id = timeout(function () {
            live.delete(id); counted.pending = live.size; counted.fired++;
            return callback.apply(this, arguments);
          }, delay, ...rest);
          live.add(id); counted.pending = live.size;
          counted.most = Math.max(counted.most, live.size);
          return id;
        };
        window.clearTimeout = function (id) {
          live.delete(id); counted.pending = live.size; return clear(id);
        };
        const interval = window.setInterval;
        window.setInterval = function () { counted.intervals++; return interval.apply(this, arguments); };
        const frame = window.requestAnimationFrame;
        window.requestAnimationFrame = function () { counted.frames++; return frame.apply(this, arguments); };
      })();
    """

    def idle(self, seconds):
        """The page's counters and the browser's script time across a wait in which the
        test runs nothing in the page. The first key asked for full screen: that change, and
        the style and layout it brings, are over before the wait begins."""
        self.page.waitfor("!!document.fullscreenElement", what="full screen")
        self.page.evaluate("document.getElementById('screen').getBoundingClientRect().width")
        self.page.call("Performance.enable")
        before = self.page.metrics()
        counted = self.page.evaluate("Object.assign({}, counted, brellix)")
        time.sleep(seconds)
        after = self.page.metrics()
        now = self.page.evaluate("Object.assign({}, counted, brellix)")
        return before, after, counted, now

    def test_graphics_wait_runs_nothing(self):
        self.open(before=self.COUNTING)
        self.press(kb.char("B"))
        self.waitscreen(1)
        before, after, counted, now = self.idle(1.5)
        self.assertEqual((now["timeouts"], now["intervals"], now["frames"]), (0, 0, 0))
        self.assertEqual(now["presented"], counted["presented"])
        # Between the two readings no script of the page ran, and nothing was laid out or
        # restyled (the browser's own counters).
        for metric in ("ScriptDuration", "LayoutCount", "RecalcStyleCount"):
            self.assertEqual(after[metric], before[metric], metric)

    def test_text_page_one_timer_per_blink(self):
        self.open(before=self.COUNTING)
        self.press(kb.char("T"))
        self.waitscreen(1)
        before, after, counted, now = self.idle(2)
        blinks = now["fired"] - counted["fired"]
        # The VGA blinks its cursor every 16 of its 70 frames a second: 8 or 9 times in 2 s.
        self.assertGreaterEqual(blinks, 6)
        self.assertLessEqual(blinks, 10)
        self.assertEqual(now["timeouts"] - counted["timeouts"], blinks)  # one timer each
        self.assertEqual(now["presented"] - counted["presented"], blinks)  # one picture each
        self.assertEqual(now["most"], 1)
        self.assertEqual((now["intervals"], now["frames"]), (0, 0))
        # A key ends the wait: its timer is cleared, none is left behind.
        self.press(kb.char("x"))
        self.waitscreen(2)
        self.assertEqual(self.page.evaluate("counted.pending"), 0)


class Loading(PageCase):
    """The page needs nothing but the files of its folder: no /favicon.ico or anything else
    the folder lacks, and every answer a success."""

    def test_only_its_own_files(self):
        self.newpage()
        self.page.call("Network.enable")
        self.browser.events.clear()
        self.page.navigate(self.site.url)
        self.waitscreen(0)
        self.page.waitfor("brellix.complete", 30, "the pad and the remote")
        program = self.page.evaluate("document.body.dataset.program")
        self.page.waitfor("navigator.serviceWorker.controller !== null", what="the worker")
        seen = [e["params"] for e in self.browser.events
                if e.get("method") == "Network.responseReceived"]
        urls = {e["response"]["url"] for e in seen}
        # What the page itself names, all of it fetched; the browser may fetch an icon of
        # the manifest beside, but never a file the folder lacks.
        needed = {self.site.url + f for f in (
            "", "pad.js", "remote.js", program + ".js", program + ".wasm",
            "manifest.webmanifest")}
        self.assertLessEqual(needed, urls)
        files = {self.site.url + f for f in ("icons/brellix.svg", "icons/brellix-32.png",
                                             "icons/brellix-128.png", "icons/brellix-256.png",
                                             "sw.js")}
        self.assertLessEqual(urls, needed | files)
        self.assertEqual({e["response"]["status"] for e in seen}, {200})
        folder = sorted(os.listdir(SETTINGS["site"]))
        self.assertEqual(folder, sorted(["index.html", "brellix.html", "pad.js",
                                         "remote.js", "sw.js", "manifest.webmanifest",
                                         "icons", program + ".js", program + ".wasm"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--replay", required=True)
    parser.add_argument("--failures", default=os.path.join("build", "web-test-failures"))
    parser.add_argument("--seed", type=int, default=None)
    args, rest = parser.parse_known_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    print("web tests: seed %d (--seed %d repeats the fast keys)" % (seed, seed), flush=True)
    SETTINGS.update(site=args.site, replay=args.replay, failures=args.failures, seed=seed)
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    finally:
        stop()
    result = program.result
    # A test counts once however many of its cases (subTest) failed.
    failed = len({getattr(t, "test_case", t).id() for t, _ in result.failures + result.errors})
    passed = result.testsRun - failed - len(result.skipped)
    print("%d passed, %d failed, %d skipped" % (passed, failed, len(result.skipped)))
    sys.exit(0 if failed == 0 and result.testsRun > 0 and not result.skipped else 1)


if __name__ == "__main__":
    main()
