"""Chromium in headless mode, driven through the DevTools protocol on a pipe.

The browser reads the protocol's messages on its descriptor 3 and writes on 4, each a JSON
text ended by a NUL byte (--remote-debugging-pipe): no port to find or to share.
"""

import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time


class BrowserMissing(Exception):
    pass


def find():
    """The chromium to run: BRELLIX_CHROMIUM, else the first chromium on the path."""
    named = os.environ.get("BRELLIX_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    raise BrowserMissing("no chromium on the path (set BRELLIX_CHROMIUM or install chromium)")


class ProtocolError(Exception):
    pass


class Browser:
    """One headless Chromium with a new, empty profile; ended and removed by close()."""

    def __init__(self, extra_args=(), log=None):
        self.profile = tempfile.mkdtemp(prefix="brellix-chromium-")
        args = [
            find(), "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--force-color-profile=srgb", "--user-data-dir=" + self.profile,
            "--remote-debugging-pipe",
        ]
        # The sandbox cannot start as root; everyone else keeps it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args) + ["about:blank"]
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()

        def descriptors():
            # Moved out of the way first: a pipe end that is already 3 or 4 would keep its
            # close-on-exec flag through dup2 onto itself, and the browser would find no pipe.
            reading = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.log = open(log or os.devnull, "w")
        self.process = subprocess.Popen(
            args, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            preexec_fn=descriptors, close_fds=False, start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.writer = os.fdopen(to_browser_w, "wb", buffering=0)
        self.reader = os.fdopen(from_browser_r, "rb", buffering=0)
        self.pending = b""
        self.nextid = 0
        self.events = []

    def close(self):
        try:
            self.writer.close()
            self.reader.close()
        except OSError:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _receive(self):
        while b"\0" not in self.pending:
            data = self.reader.read(1 << 20)
            if not data:
                raise ProtocolError("the browser closed its end of the pipe")
            self.pending += data
        message, self.pending = self.pending.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        """Sends one command and returns its result; events that come first are kept."""
        self.nextid += 1
        message = {"id": self.nextid, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.writer.write(json.dumps(message).encode() + b"\0")
        while True:
            answer = self._receive()
            if answer.get("id") == self.nextid:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def newpage(self, width=1280, height=1024, scale=1, mobile=False):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        return Page(self, target, session, width, height, scale, mobile)


# What the browser answers a script asked while its document is being replaced.
NAVIGATED = ("Inspected target navigated or closed", "Execution context was destroyed",
             "Cannot find context with specified id")


class Page:
    """One tab: its view's size and device scale, script, keys and screenshots."""

    def __init__(self, browser, target, session, width, height, scale, mobile=False):
        self.browser = browser
        self.target = target
        self.session = session
        self.call("Page.enable")
        self.call("Runtime.enable")
        if mobile:
            # A phone or a tablet: touch and no mouse, the viewport its meta tag asks for.
            self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.call("Emulation.setEmitTouchEventsForMouse", enabled=False)
        self.resize(width, height, scale, mobile)

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)

    def burst(self, commands):
        """Sends all the commands before reading any answer, as fast as the pipe takes them."""
        first = self.browser.nextid + 1
        for method, params in commands:
            self.browser.nextid += 1
            message = {"id": self.browser.nextid, "method": method, "params": params,
                       "sessionId": self.session}
            self.browser.writer.write(json.dumps(message).encode() + b"\0")
        answered = set()
        while len(answered) < len(commands):
            answer = self.browser._receive()
            if "id" in answer and answer["id"] >= first:
                if "error" in answer:
                    raise ProtocolError("in a burst: %s" % answer["error"])
                answered.add(answer["id"])
            elif "method" in answer:
                self.browser.events.append(answer)

    def resize(self, width, height, scale, mobile=False):
        """The view's size in CSS pixels; a mobile one turned as its shape says."""
        extra = {}
        if mobile:
            extra["screenOrientation"] = {
                "type": "portraitPrimary" if height >= width else "landscapePrimary",
                "angle": 0 if height >= width else 90}
            extra["screenWidth"], extra["screenHeight"] = width, height
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile, **extra)

    def touch(self, kind, points):
        """One touch event: kind touchStart, touchMove or touchEnd, points [(x, y), ...] in
        CSS pixels (none for touchEnd)."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    def tap(self, x, y):
        self.touch("touchStart", [(x, y)])
        self.touch("touchEnd", [])

    def swipe(self, start, end, fingers=1, steps=5):
        """Fingers side by side, 30 CSS pixels apart, from start to end."""
        def points(x, y):
            return [(x + 30 * i, y) for i in range(fingers)]
        self.touch("touchStart", points(*start))
        for step in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * step / steps
            y = start[1] + (end[1] - start[1]) * step / steps
            self.touch("touchMove", points(x, y))
        self.touch("touchEnd", [])

    def evaluate(self, expression, awaitpromise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=awaitpromise)
        if "exceptionDetails" in result:
            raise ProtocolError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def waitfor(self, expression, timeout=30, what=None):
        """Waits until the expression is true in the page; its value."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError as error:
                # The document changed while the script was asked (a reload, the page
                # moving on to another): it is asked again in the new one.
                if not any(words in str(error) for words in NAVIGATED):
                    raise
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("the page never had %s" % (what or expression))
            time.sleep(0.01)

    def key(self, event):
        """A key pressed and released as a keyboard would: keydown (with its text), keyup."""
        down = dict(event)
        down["type"] = "keyDown" if down.get("text") else "rawKeyDown"
        self.call("Input.dispatchKeyEvent", **down)
        up = {k: v for k, v in event.items() if k not in ("text", "unmodifiedText")}
        up["type"] = "keyUp"
        self.call("Input.dispatchKeyEvent", **up)

    def screenshot(self):
        """The view as PNG bytes, in device pixels."""
        data = self.call("Page.captureScreenshot", format="png")["data"]
        return base64.b64decode(data)

    def metrics(self):
        return {m["name"]: m["value"] for m in self.call("Performance.getMetrics")["metrics"]}
