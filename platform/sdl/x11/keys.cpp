#include "platform/sdl/x11/keys.h"

#include <SDL_events.h>
#include <SDL_syswm.h>

#include <cstring>
#include <optional>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace sdl::x11 {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Num Lock, Alt and AltGr are whichever of Mod1-Mod5 the server's keyboard map gives them.
struct Masks {
  unsigned numlock = 0, alt = 0, altgr = 0;
};

Masks masks(Display* display) {
  static Display* known = nullptr;
  static Masks found;
  if (display != known) {
    known = display;
    auto of = [&](KeySym symbol) { return XkbKeysymToModifiers(display, symbol); };
    found = {of(XK_Num_Lock), of(XK_Alt_L) | of(XK_Alt_R),
             of(XK_ISO_Level3_Shift) | of(XK_Mode_switch)};
  }
  return found;
}

// The server's state as SDL's modifier bits, one side of each pair standing for both.
Uint16 modifiers(const XKeyEvent& press) {
  const Masks m = masks(press.display);
  const unsigned state = press.state;
  Uint16 mod = KMOD_NONE;
  if (state & ShiftMask) mod |= KMOD_LSHIFT;
  if (state & ControlMask) mod |= KMOD_LCTRL;
  if (state & m.alt) mod |= KMOD_LALT;
  if (state & m.altgr) mod |= KMOD_MODE;
  if (state & LockMask) mod |= KMOD_CAPS;
  if (state & m.numlock) mod |= KMOD_NUM;
  return mod;
}

// The states of the KeyPress that SDL is handling now: set by its window-system event,
// used by the key event SDL makes of it next, and cleared by any other event, so that it
// never outlives the one X event it belongs to.
std::optional<Uint16> handling;

// Called by SDL for each event it is about to queue; 0 keeps it out of the queue. SDL
// queues the event as the filter leaves it.
int filter(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) {
    if (event->type == SDL_KEYDOWN && handling) event->key.keysym.mod = *handling;
    handling.reset();
    return 1;
  }
  handling.reset();
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
      message->msg.x11.event.type == KeyPress) {
    handling = modifiers(message->msg.x11.event.xkey);
  }
  // None goes on into the queue: each X event there would wake the event wait for nothing,
  // with a wake-up that SDL sends its window over a second connection, which the server
  // may take after the window is gone at the end (xdotool, for one, changes the key map
  // before each key it sends).
  return 0;
}
#endif

}  // namespace

void listen_keys() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  SDL_SetEventFilter(filter, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

}  // namespace sdl::x11
