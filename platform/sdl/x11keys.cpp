#include "platform/sdl/x11keys.h"

#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace sdl {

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

keys::Modifiers modifiers(const XKeyEvent& press) {
  const Masks m = masks(press.display);
  const unsigned state = press.state;
  return {.shift = (state & ShiftMask) != 0,
          .ctrl = (state & ControlMask) != 0,
          .alt = (state & m.alt) != 0,
          .altgr = (state & m.altgr) != 0,
          .capslock = (state & LockMask) != 0,
          .numlock = (state & m.numlock) != 0};
}
#endif

}  // namespace

void X11KeyState::listen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
}

void X11KeyState::take(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT) return;
  pressed_.reset();
#if defined(SDL_VIDEO_DRIVER_X11)
  const SDL_SysWMmsg* message = event.syswm.msg;
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = message->msg.x11.event;
  if (x.type == KeyPress) pressed_ = modifiers(x.xkey);
#endif
}

std::optional<keys::Modifiers> X11KeyState::claim() {
  std::optional<keys::Modifiers> state = pressed_;
  pressed_.reset();
  return state;
}

}  // namespace sdl
