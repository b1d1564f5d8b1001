/*
 * Plays a list of key words as fake key events over a connection opened and closed within the one
 * call. A mode word sets how the keycodes after it are sent, and the closing XSync has the server
 * take the queued events before the connection goes.
 */
#include "tests/e2e/xtest.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace e2e {

bool xtestkeys(XServer& x, const std::vector<std::string>& presses, std::string& reason) {
  Display* display = XOpenDisplay(x.name().c_str());
  if (display == nullptr) {
    reason = "cannot connect to " + x.name();
    return false;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    reason = "the server has no XTest extension";
    return false;
  }
  enum { tap, down, up } how = tap;
  bool ok = true;
  for (std::size_t i = 0; i < presses.size() && ok; ++i) {
    const std::string& word = presses[i];
    if (word == "key") {
      how = tap;
    } else if (word == "keydown") {
      how = down;
    } else if (word == "keyup") {
      how = up;
    } else if (word == "--delay") {
      // Steps over the value too, which would otherwise be read as a keycode.
      ++i;
    } else {
      char* end = nullptr;
      const unsigned long code = std::strtoul(word.c_str(), &end, 10);
      // *end catches trailing text, as in "38x"; X keycodes run from 8 to 255.
      if (word.empty() || *end != 0 || code < 8 || code > 255) {
        reason = "not a keycode: " + word;
        ok = false;
        break;
      }
      const auto keycode = static_cast<unsigned>(code);
      if (how != up) XTestFakeKeyEvent(display, keycode, True, CurrentTime);
      if (how != down) XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    }
  }
  // Reached after a bad word too, so the keys before it are still sent.
  XSync(display, False);
  XCloseDisplay(display);
  return ok;
}

}  // namespace e2e
