"""Firefox ESR in headless mode, driven through WebDriver BiDi, which Firefox speaks itself
on a WebSocket (--remote-debugging-port): one browsing context, script, keys as a keyboard
gives them (input.performActions), navigation.
"""

import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket  # Debian's python3-websocket


class FirefoxMissing(Exception):
    pass


def find():
    """The firefox to run: BRELLIX_FIREFOX, else firefox-esr or firefox on the path."""
    named = os.environ.get("BRELLIX_FIREFOX")
    if named:
        return named
    for name in ("firefox-esr", "firefox"):
        found = shutil.which(name)
        if found:
            return found
    raise FirefoxMissing("no firefox-esr on the path (set BRELLIX_FIREFOX or install "
                         "firefox-esr)")


# A new profile that fetches nothing of its own: no updates, no telemetry, no studies.
PREFERENCES = """
user_pref("app.update.disabledForTesting", true);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("app.normandy.enabled", false);
user_pref("messaging-system.rsexperimentloader.enabled", false);
user_pref("services.settings.server", "http://127.0.0.1:9/");
user_pref("network.captive-portal-service.enabled", false);
user_pref("browser.safebrowsing.update.enabled", false);
"""

# WebDriver's names for keys without a character.
KEYS = {"Escape": "\ue00c", "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014",
        "ArrowDown": "\ue015", "Shift": "\ue008", "Enter": "\ue007"}


class ProtocolError(Exception):
    pass


class Firefox:
    """One headless Firefox with a new profile and one tab; ended and removed by close()."""

    def __init__(self, width=800, height=600):
        self.profile = tempfile.mkdtemp(prefix="brellix-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            prefs.write(PREFERENCES)
        env = dict(os.environ, MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        self.process = subprocess.Popen(
            [find(), "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port=0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=env, start_new_session=True)
        self.address = self._address(60)
        self.socket = websocket.create_connection(self.address + "/session", timeout=60,
                                                    suppress_origin=True)
        self.nextid = 0
        self.call("session.new", capabilities={})
        tree = self.call("browsingContext.getTree")
        self.context = tree["contexts"][0]["context"]

    def _address(self, timeout):
        """The WebSocket's address, from the line Firefox writes on standard error."""
        found = {}

        def read():
            for line in self.process.stderr:
                text = line.decode(errors="replace")
                match = re.search(r"WebDriver BiDi listening on (ws://\S+)", text)
                if match and "address" not in found:
                    found["address"] = match.group(1)
            # Read on, so that the browser never blocks on a full pipe.
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        deadline = time.monotonic() + timeout
        while "address" not in found:
            if self.process.poll() is not None:
                raise FirefoxMissing("firefox ended at start with status %d"
                                     % self.process.returncode)
            if time.monotonic() > deadline:
                raise TimeoutError("firefox never said where it listens")
            time.sleep(0.05)
        return found["address"]

    def close(self):
        try:
            self.call("browser.close")
        except Exception:  # noqa: BLE001 - it may be gone already
            pass
        try:
            self.socket.close()
        except OSError:
            pass
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def call(self, method, **params):
        self.nextid += 1
        self.socket.send(json.dumps({"id": self.nextid, "method": method, "params": params}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") != self.nextid:
                continue  # an event
            if answer.get("type") == "error" or "error" in answer:
                raise ProtocolError("%s: %s %s" % (method, answer.get("error"),
                                                   answer.get("message")))
            return answer.get("result", {})

    def navigate(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def evaluate(self, expression):
        """The expression's value, for strings, numbers, booleans and null."""
        result = self.call("script.evaluate", expression=expression, awaitPromise=True,
                           target={"context": self.context}, resultOwnership="none")
        if result.get("type") == "exception":
            raise ProtocolError("script failed: %s" % result["exceptionDetails"]["text"])
        value = result["result"]
        return value.get("value") if value["type"] not in ("null", "undefined") else None

    def waitfor(self, expression, timeout=30, what=None):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate("!!(%s)" % expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("the page never had %s" % (what or expression))
            time.sleep(0.02)

    def key(self, value, shift=False):
        """One key pressed and released: a character, or a name of KEYS."""
        value = KEYS.get(value, value)
        actions = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if shift:
            actions = ([{"type": "keyDown", "value": KEYS["Shift"]}] + actions +
                       [{"type": "keyUp", "value": KEYS["Shift"]}])
        self.call("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])
