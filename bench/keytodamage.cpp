// Key to screen as a person's eye (or a screen grab) sees it, from outside the program: each
// key is pressed through XTest, and the time runs from the press to the last change of the
// X server's screen that follows it, as XDamage reports it (every drawing request that
// changes pixels, whoever makes it). Whatever the program does between, from reading the
// event to the last pixel the server has written, is inside.
//
//   brellix_keytodamage [--quiet MS] KEYSYM...
//
// prints one line per key: "KEYSYM US us RECTANGLES rectangles PIXELS pixels", or
// "KEYSYM none" when no damage came within two seconds. A key's damage is over when none
// has come for MS milliseconds (50 by default); the key is released only then, so that its
// release, which the programs measured ignore, falls outside every figure.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Seen {
  Clock::time_point last{};
  long rectangles = 0;
  long long pixels = 0;
};

// Gathers the damage that arrives until none has come for `quiet`, or, when none comes at
// all, for `none`.
Seen gather(Display* display, int damagebase, std::chrono::milliseconds quiet,
            std::chrono::milliseconds none) {
  Seen seen;
  const auto start = Clock::now();
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damagebase + XDamageNotify) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      seen.last = Clock::now();
      ++seen.rectangles;
      seen.pixels += static_cast<long long>(notify.area.width) * notify.area.height;
    }
    const auto now = Clock::now();
    const auto from = seen.rectangles > 0 ? seen.last : start;
    const auto wait = seen.rectangles > 0 ? quiet : none;
    if (now - from >= wait) return seen;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(from + wait - now);
    pollfd ready{ConnectionNumber(display), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(left.count()) + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::chrono::milliseconds quiet(50);
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--quiet") == 0) {
    quiet = std::chrono::milliseconds(std::atoi(argv[2]));
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: brellix_keytodamage [--quiet MS] KEYSYM...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "brellix_keytodamage: no X display\n");
    return 1;
  }
  int damagebase = 0, damageerror = 0, xtest = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damagebase, &damageerror) ||
      !XTestQueryExtension(display, &xtest, &xtest, &major, &minor)) {
    std::fprintf(stderr, "brellix_keytodamage: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  // On the root window, damage reports the drawing into every window on the screen.
  XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  XSync(display, False);
  gather(display, damagebase, quiet, quiet);  // whatever was still being drawn

  for (int i = first; i < argc; ++i) {
    const KeySym keysym = XStringToKeysym(argv[i]);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
      std::fprintf(stderr, "brellix_keytodamage: no key for %s\n", argv[i]);
      return 2;
    }
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XFlush(display);
    const Seen damage = gather(display, damagebase, quiet, std::chrono::milliseconds(2000));
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XFlush(display);
    gather(display, damagebase, quiet, quiet);  // a release is expected to draw nothing
    if (damage.rectangles == 0) {
      std::printf("%s none\n", argv[i]);
    } else {
      const auto us =
          std::chrono::duration_cast<std::chrono::microseconds>(damage.last - pressed).count();
      std::printf("%s %lld us %ld rectangles %lld pixels\n", argv[i], static_cast<long long>(us),
                  damage.rectangles, damage.pixels);
    }
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
