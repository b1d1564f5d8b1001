#!/usr/bin/env python3
"""The web edition's load time to its first frame in headless Chromium: from the start of
the page's navigation to the first picture on its canvas (performance.now() there), ten
loads with the browser's cache off, the median printed as `web first frame: N ms`.

Beside it, measured in the same run, load by load in turn: the minimal page, a canvas and a
script in the page itself that puts one 640 x 480 picture on it (the anchor: no page that
shows a picture can do less), and the floor of any page that shows this program: the same
page (its own script there as text, not run) and files fetched, the same WebAssembly
compiled and instantiated, one picture put, but no program run. What lies between the floor
and the web edition is the program's own start-up and its first frame. The floor's own parts,
each the minimal page that waits for one thing before its picture: a second file of 8 bytes
fetched (what any page pays whose picture needs a file besides itself), and the program's
WebAssembly fetched, compiled and instantiated (the second file and its compilation). The
page's own marks
split its load into steps: the WebAssembly's response, its compilation, the program's start
(instantiated and its runtime ready) and the first picture.

Then a key to the canvas: from the key's event (its timeStamp) to the end of the page's task
that put the last picture it caused (the browser can show it from then on), in the web edition for moves of the legend box and for colour keys
(whole frames), in the minimal page for its whole picture put again, in rounds of pages in
turn. The `ratio` lines set each against the minimal page.

Run by bench/run; builds build/web first with scripts/web. With `--against FOLDER` (another
build's site, such as a copy of build/web made before a change), that site is loaded in turn
with the others too, for its first frame and its keys, and set against the minimal page the
same way: an A/B comparison in one run.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))

from chromium import Browser, BrowserMissing, find  # noqa: E402
from webserver import Site  # noqa: E402
import keyboard  # noqa: E402

LOADS = 10
ROUNDS = 4      # pages opened for the keys, of each kind
KEYS = 30       # keys of each kind in each round

MINIMAL_PAGE = """<!doctype html>
<html><body style="margin:0;background:#000">
<canvas id="screen" width="640" height="480"></canvas>
<script>
window.brellix = { firstframe: null, presented: 0 };
const context = document.getElementById('screen').getContext('2d', { alpha: false });
const picture = new ImageData(640, 480);
function put(grey) {
  picture.data.fill(grey);
  context.putImageData(picture, 0, 0);
  brellix.presented += 1;
}
put(170);
brellix.firstframe = performance.now();
addEventListener('keydown', (e) => { e.preventDefault(); put(brellix.presented % 2 ? 85 : 170); });
</script>
</body></html>
"""

# In every page before its own scripts: the time of each key's event, and the time when the
# task that put a picture on the canvas has ended (a message posted from putImageData is
# taken then): until that moment the browser cannot show the picture.
# For where a key's time goes: when the page's first key handler ran, and when its last
# putImageData began and ended.
OBSERVER = """
(() => {
  window.timing = { keys: [], handlers: [], puts: [], putstarts: [], putends: [] };
  addEventListener('keydown', (e) => {
    timing.keys.push(e.timeStamp);
    timing.handlers.push(performance.now());
  }, true);
  const channel = new MessageChannel();
  channel.port1.onmessage = () => timing.puts.push(performance.now());
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    timing.putstarts.push(performance.now());
    put.apply(this, args);
    timing.putends.push(performance.now());
    channel.port2.postMessage(0);
  };
})();
"""

# The parts of a key's time, from the key's event: to the page's first handler (the
# browser's), to the start of the last put (the page's own work: the program, or the
# minimal page's fill), the put itself, and from its end to the end of its task.
PARTS = ("to the handler", "the page's work", "putImageData", "the rest of the task")

# The minimal page that puts its picture only once it has WAITS_FOR.
MINIMAL_PUT = "put(170);\nbrellix.firstframe = performance.now();\n"
SECOND_FILE = """fetch('second.bin').then((response) => response.arrayBuffer()).then(() => {
  put(170);
  brellix.firstframe = performance.now();
});
"""
COMPILED = """const nothing = new Proxy({}, { get: () => new Proxy({}, { get: () => () => 0 }) });
WebAssembly.instantiateStreaming(fetch('PROGRAM.wasm'), nothing).then(() => {
  put(170);
  brellix.firstframe = performance.now();
});
"""


def waitingpage(script):
    """The minimal page, its picture put once the script's promise has come."""
    assert MINIMAL_PUT in MINIMAL_PAGE
    return MINIMAL_PAGE.replace(MINIMAL_PUT, script)


# The web edition's own page, its script kept as text that does not run, and this one in its
# place: the program's script fetched too (not run), so that both pages load the same bytes.
# Every import of the WebAssembly (under whatever names the build gave them) is a function
# that does nothing: it is instantiated, not run.
FLOOR_SCRIPT = """<script>
window.brellix = { firstframe: null };
const nothing = new Proxy({}, { get: () => new Proxy({}, { get: () => () => 0 }) });
Promise.all([fetch('PROGRAM.js'),
             WebAssembly.instantiateStreaming(fetch('PROGRAM.wasm'), nothing)])
.then(() => {
  const picture = new ImageData(640, 480);
  document.getElementById('screen').getContext('2d').putImageData(picture, 0, 0);
  brellix.firstframe = performance.now();
});
</script>
"""


def floorpage(page, program):
    """The web edition's page with its scripts as text and the floor's script after them."""
    page = page.replace("<script>", '<script type="text/plain">')
    return page.replace("</body>", FLOOR_SCRIPT.replace("PROGRAM", program) + "</body>")


# The page's marks of its steps to the first picture (page.js), in milliseconds from the start.
STEPS = ("response", "compiled", "started", "firstframe")


def load(browser, url, steps=None):
    """One load in a new tab, nothing cached: milliseconds to its first frame. With `steps`,
    the page's marks are added to it, each under its name."""
    page = browser.newpage(1280, 1024, 1)
    page.call("Network.enable")
    page.call("Network.setCacheDisabled", cacheDisabled=True)
    # The worker that the first load installs would serve every later load from its cache.
    page.call("Network.setBypassServiceWorker", bypass=True)
    page.navigate(url)
    time = page.waitfor("window.brellix && brellix.firstframe", 60, "a first frame")
    if steps is not None:
        marks = page.evaluate("Object.fromEntries(performance.getEntriesByType('mark')"
                              ".map((m) => [m.name, m.startTime]))")
        for step in STEPS:
            steps.setdefault(step, []).append(marks["brellix-" + step])
    page.close()
    return time


def keytimes(browser, url, presses, parts=None):
    """Milliseconds from each key to the last picture put for it, in a new tab; with `parts`,
    each key's parts (PARTS) are added to its lists."""
    page = browser.newpage(1280, 1024, 1)
    page.call("Page.enable")
    page.call("Page.addScriptToEvaluateOnNewDocument", source=OBSERVER)
    page.call("Network.setBypassServiceWorker", bypass=True)
    page.navigate(url)
    page.waitfor("window.brellix && brellix.firstframe", 60, "a first frame")
    times = []
    for press in presses:
        before = page.evaluate("brellix.presented")
        page.key(press.event)
        page.waitfor("brellix.presented > %d" % before, 10, "the picture of a key")
        time.sleep(0.1)  # a person's pause; the last put of the key is in by now
        key, handler, start, end, done = page.evaluate(
            "[timing.keys.at(-1), timing.handlers.at(-1), timing.putstarts.at(-1), "
            "timing.putends.at(-1), timing.puts.at(-1)]")
        times.append(done - key)
        if parts is not None:
            for part, value in zip(PARTS, (handler - key, start - handler, end - start,
                                           done - end)):
                parts.setdefault(part, []).append(value)
    page.close()
    return times


def printratio(name, part, whole):
    """A ratio line as bench/run reads them: the medians of two lists of times."""
    print("ratio %s: %.3f" % (name, statistics.median(part) / statistics.median(whole)))


def describe(times, what="loads"):
    return "median %.2f ms (%.2f to %.2f, %d %s)" % (
        statistics.median(times), min(times), max(times), len(times), what)


def main():
    parser = argparse.ArgumentParser(description="The web edition's first frame and keys.")
    parser.add_argument("--against", metavar="FOLDER",
                        help="another build's site, measured in turn with this one")
    against = parser.parse_args().against
    if against and not os.path.isfile(os.path.join(against, "index.html")):
        parser.error("%s holds no index.html" % against)
    root = os.path.join(here, "..")
    built = subprocess.run([os.path.join(root, "scripts", "web")], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
    if built.returncode != 0:
        print("web first frame: not measured, scripts/web failed:\n%s"
              % built.stderr.decode(errors="replace")[-2000:])
        return
    site = os.path.join(root, "build", "web")
    try:
        find()
    except BrowserMissing as missing:
        print("web first frame: not measured, %s" % missing)
        return
    # The program's files are named by their content; the page names them.
    with open(os.path.join(site, "index.html")) as page:
        webpage = page.read()
    program = webpage.split('data-program="')[1].split('"')[0]
    floor = tempfile.mkdtemp(prefix="brellix-floor-")
    minimal = tempfile.mkdtemp(prefix="brellix-minimal-")
    second = tempfile.mkdtemp(prefix="brellix-second-")
    compiled = tempfile.mkdtemp(prefix="brellix-compiled-")
    try:
        for name in (program + ".js", program + ".wasm", "manifest.webmanifest"):
            shutil.copy(os.path.join(site, name), floor)
        shutil.copytree(os.path.join(site, "icons"), os.path.join(floor, "icons"))
        with open(os.path.join(floor, "index.html"), "w") as out:
            out.write(floorpage(webpage, program))
        with open(os.path.join(minimal, "index.html"), "w") as out:
            out.write(MINIMAL_PAGE)
        with open(os.path.join(second, "second.bin"), "wb") as out:
            out.write(b"\0asm\1\0\0\0")
        with open(os.path.join(second, "index.html"), "w") as out:
            out.write(waitingpage(SECOND_FILE))
        shutil.copy(os.path.join(site, program + ".wasm"), compiled)
        with open(os.path.join(compiled, "index.html"), "w") as out:
            out.write(waitingpage(COMPILED.replace("PROGRAM", program)))
        wasmsize = os.path.getsize(os.path.join(site, program + ".wasm"))
        with Site(site) as web, Site(floor) as bare, Site(minimal) as least, \
                Site(second) as fetched, Site(compiled) as compiling, \
                Site(against or minimal) as other, Browser() as browser:
            # Load by load in turn, so that a change in the machine's load falls on all.
            program, floors, minimals, seconds, compiles, steps = [], [], [], [], [], {}
            others = []
            for _ in range(LOADS):
                program.append(load(browser, web.url, steps))
                if against:
                    others.append(load(browser, other.url))
                floors.append(load(browser, bare.url))
                minimals.append(load(browser, least.url))
                seconds.append(load(browser, fetched.url))
                compiles.append(load(browser, compiling.url))
            # The first key asks for full screen: one move there and back before the timed ones.
            arrows = [keyboard.named("ArrowRight" if i % 2 == 0 else "ArrowLeft")
                      for i in range(KEYS)]
            colours = [keyboard.char("r" if i % 2 == 0 else "w") for i in range(KEYS)]
            moves, frames, puts, othermoves, otherframes = [], [], [], [], []
            webparts, otherparts, leastparts = {}, {}, {}
            for _ in range(ROUNDS):
                warm = [keyboard.named("ArrowRight"), keyboard.named("ArrowLeft")]
                times = keytimes(browser, web.url, warm + arrows + colours, webparts)
                times = times[len(warm):]
                moves += times[:KEYS]
                frames += times[KEYS:]
                if against:
                    times = keytimes(browser, other.url, warm + arrows + colours, otherparts)
                    times = times[len(warm):]
                    othermoves += times[:KEYS]
                    otherframes += times[KEYS:]
                puts += keytimes(browser, least.url, warm + arrows, leastparts)[len(warm):]
    finally:
        shutil.rmtree(floor, ignore_errors=True)
        shutil.rmtree(minimal, ignore_errors=True)
        shutil.rmtree(second, ignore_errors=True)
        shutil.rmtree(compiled, ignore_errors=True)
    print("web first frame: %d ms" % round(statistics.median(program)))
    print("  the page's load to its first frame, headless Chromium: %s" % describe(program))
    print("  the floor, the same files fetched and compiled, one picture put: %s"
          % describe(floors))
    print("  the minimal page, one picture put by a script in the page: %s" % describe(minimals))
    print("  the minimal page, its picture put once a second file (8 bytes) has come: %s"
          % describe(seconds))
    print("  the minimal page, its picture put once the WebAssembly (%d bytes) is compiled and "
          "instantiated: %s" % (wasmsize, describe(compiles)))
    print("  the web edition's steps, medians from the start: %s" % ", ".join(
        "%s %.1f ms" % (step, statistics.median(steps[step])) for step in STEPS))
    printratio("web-floor/minimal-page", floors, minimals)
    printratio("web-second-file/minimal-page", seconds, minimals)
    printratio("web-compiled/minimal-page", compiles, minimals)
    printratio("web-first-frame/minimal-page", program, minimals)
    print("web key to canvas (headless Chromium, %d rounds of %d keys each): move %s; colour "
          "key %s; the minimal page's whole picture %s"
          % (ROUNDS, KEYS, describe(moves, "keys"), describe(frames, "keys"),
             describe(puts, "keys")))
    printratio("web-move-to-canvas/minimal-page", moves, puts)
    printratio("web-frame-to-canvas/minimal-page", frames, puts)
    # Means: the page's clock moves in jittered steps of 0.1 ms, too coarse for medians of
    # parts this small. The warming keys count too.
    for name, parts in (("web edition", webparts), ("other build", otherparts),
                        ("minimal page", leastparts)):
        if parts:
            print("  where a key's time goes, %s, means: %s" % (name, ", ".join(
                "%s %.3f ms" % (part, statistics.mean(parts[part])) for part in PARTS)))
    if against:
        print("the other build (%s): first frame %s; move %s; colour key %s"
              % (against, describe(others), describe(othermoves, "keys"),
                 describe(otherframes, "keys")))
        printratio("other-first-frame/minimal-page", others, minimals)
        printratio("other-move-to-canvas/minimal-page", othermoves, puts)
        printratio("other-frame-to-canvas/minimal-page", otherframes, puts)

if __name__ == "__main__":
    main()
