#!/usr/bin/env python3
"""The web edition's load time to its first frame in headless Chromium: from the start of
the page's navigation to the first picture on its canvas (performance.now() there), ten
loads with the browser's cache off, the median printed as `web first frame: N ms`.

Beside it, measured in the same run, the floor of any page that shows this program: the
same page and files fetched, the same WebAssembly compiled and instantiated, one 640 x 480
picture put on a canvas, but no program run. What lies between the two is the program's
own start-up and its first frame.

Run by bench/run; builds build/web first with scripts/web.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))

from chromium import Browser, BrowserMissing, find  # noqa: E402
from webserver import Site  # noqa: E402

LOADS = 10

FLOOR_PAGE = """<!doctype html>
<html><body style="margin:0;background:#000">
<canvas id="screen" width="640" height="480"></canvas>
<script src="page-floor.js"></script>
</body></html>
"""

# The page's scripts are fetched too (not run), so that both pages load the same bytes. Every
# import of the WebAssembly (under whatever names the build gave them) is a function that
# does nothing: it is instantiated, not run.
FLOOR_SCRIPT = """
window.brellix = { firstframe: null };
const nothing = new Proxy({}, { get: () => new Proxy({}, { get: () => () => 0 }) });
Promise.all([fetch('page.js'), fetch('PROGRAM.js')])
  .then(() => WebAssembly.instantiateStreaming(fetch('PROGRAM.wasm'), nothing))
.then(() => {
  const picture = new ImageData(640, 480);
  document.getElementById('screen').getContext('2d').putImageData(picture, 0, 0);
  brellix.firstframe = performance.now();
});
"""


def load(browser, url):
    """One load in a new tab, nothing cached: milliseconds to its first frame."""
    page = browser.newpage(1280, 1024, 1)
    page.call("Network.enable")
    page.call("Network.setCacheDisabled", cacheDisabled=True)
    # The worker that the first load installs would serve every later load from its cache.
    page.call("Network.setBypassServiceWorker", bypass=True)
    page.navigate(url)
    time = page.waitfor("window.brellix && brellix.firstframe", 60, "a first frame")
    page.close()
    return time


def describe(times):
    return "median %.1f ms (%.1f to %.1f, %d loads)" % (
        statistics.median(times), min(times), max(times), len(times))


def main():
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
        program = page.read().split('data-program="')[1].split('"')[0]
    floor = tempfile.mkdtemp(prefix="brellix-floor-")
    try:
        for name in ("page.js", program + ".js", program + ".wasm"):
            shutil.copy(os.path.join(site, name), floor)
        with open(os.path.join(floor, "index.html"), "w") as out:
            out.write(FLOOR_PAGE)
        with open(os.path.join(floor, "page-floor.js"), "w") as out:
            out.write(FLOOR_SCRIPT.replace("PROGRAM", program))
        with Site(site) as web, Site(floor) as bare, Browser() as browser:
            # Load by load in turn, so that a change in the machine's load falls on both.
            program, floors = [], []
            for _ in range(LOADS):
                program.append(load(browser, web.url))
                floors.append(load(browser, bare.url))
    finally:
        shutil.rmtree(floor, ignore_errors=True)
    print("web first frame: %d ms" % round(statistics.median(program)))
    print("  the page's load to its first frame, headless Chromium: %s" % describe(program))
    print("  the floor, the same files fetched and compiled, one picture put: %s"
          % describe(floors))


if __name__ == "__main__":
    main()
