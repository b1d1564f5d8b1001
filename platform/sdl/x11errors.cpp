#include "platform/sdl/x11errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace sdl {

namespace {

XErrorHandler previous = nullptr;

int onerror(Display* display, XErrorEvent* error) {
  // A SendEvent to a window gone by then: the wakeup of a wait that no longer matters.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void ignorewakeuprace() {
  if (previous != nullptr) return;
  previous = XSetErrorHandler(onerror);
}

}  // namespace sdl
