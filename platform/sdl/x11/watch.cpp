#include "platform/sdl/x11/watch.h"

#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sdl::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Read by the handlers, which Xlib may call from inside any of its functions.
::Window watched = 0;
Display* probe = nullptr;  // a connection of its own, to ask whether the window still exists
bool gone = false;
bool probing = false, probe_failed = false;
std::function<void()> exit_action;
int extension_error = -1;  // an extension's error about something made on the window

// Whether an error may be the window's being gone: a request on the window itself, or on
// something SDL had derived from it (SDL asks about its parents, and after the window is
// destroyed it names windows that never were).
bool about_window(const XErrorEvent* error) {
  return error->error_code == BadWindow || error->error_code == BadDrawable ||
         error->error_code == BadMatch || error->error_code == extension_error;
}

bool window_exists() {
  if (probe == nullptr) return true;
  probing = true;
  probe_failed = false;
  XWindowAttributes attributes;
  XGetWindowAttributes(probe, watched, &attributes);
  XSync(probe, False);
  probing = false;
  return !probe_failed;
}

int on_error(Display* display, XErrorEvent* error) {
  if (probing) {
    probe_failed = true;
    return 0;
  }
  // SDL's wait, where it is still used, wakes itself with an event that it sends the window
  // over a second connection, and the server may take it after the window is destroyed:
  // the wake-up of a wait that no longer matters.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  if (watched != 0 && about_window(error) &&
      (gone || error->resourceid == watched || !window_exists())) {
    gone = true;
    return 0;
  }
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  char number[32];
  std::snprintf(number, sizeof number, "%d", error->request_code);
  char request[80] = "";
  XGetErrorDatabaseText(display, "XRequest", number, number, request, sizeof request);
  std::fprintf(
      stderr, "brellix: X error: %s in request %d (%s), minor %d, resource 0x%lx, serial %lu\n",
      text, error->request_code, request, error->minor_code, error->resourceid, error->serial);
  // As Xlib's own handler does: the program cannot go on with a request that failed.
  if (exit_action) exit_action();
  _exit(1);
}

int on_connection_lost(Display* display) {
  const int cause = errno;
  std::fprintf(stderr, "brellix: the connection to the X server %s was lost (%s)\n",
               DisplayString(display), cause == 0 ? "closed by the server" : std::strerror(cause));
  if (exit_action) exit_action();
  _exit(1);
}

}  // namespace

void catch_errors() {
  XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_connection_lost);
}

int watch_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  watched = info.info.x11.window;
  gone = false;
  if (probe == nullptr) probe = XOpenDisplay(DisplayString(info.info.x11.display));
  // SDL hands on every X event as a window-system event, the window's destruction among them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return ConnectionNumber(info.info.x11.display);
}

bool window_gone(const SDL_Event* event) {
  if (event != nullptr && event->type == SDL_SYSWMEVENT &&
      event->syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = event->syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched && watched != 0) gone = true;
  }
  return gone;
}

void before_exit(std::function<void()> action) {
  exit_action = std::move(action);
}

void counts_as_window(int errorcode) {
  extension_error = errorcode;
}

#else

void catch_errors() {}
int watch_window(SDL_Window*) {
  return -1;
}
bool window_gone(const SDL_Event*) {
  return false;
}
void before_exit(std::function<void()>) {}
void counts_as_window(int) {}

#endif

}  // namespace sdl::x11
