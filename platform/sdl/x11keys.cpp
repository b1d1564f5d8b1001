#include "platform/sdl/x11keys.h"

#include <SDL_syswm.h>

#include <cstring>
#include <deque>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace sdl {

namespace {

// The states of the key presses made but not yet taken from the queue, each with what
// tells its key event: the time it was pushed and its scancode.
struct Pressed {
  Uint32 timestamp;
  SDL_Scancode scancode;
  keys::Modifiers state;
};
std::deque<Pressed> pressed;
// More than a burst of typing leaves in the queue: the oldest are dropped past this.
constexpr std::size_t keptpresses = 256;
// The states of the KeyPress whose key event comes next.
std::optional<keys::Modifiers> comingpress;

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

// Called by SDL for each event it is about to queue; 0 keeps it out of the queue.
int filter(void*, SDL_Event* event) {
  if (event->type == SDL_KEYDOWN) {
    if (comingpress) {
      pressed.push_back({event->key.timestamp, event->key.keysym.scancode, *comingpress});
      if (pressed.size() > keptpresses) pressed.pop_front();
    }
    comingpress.reset();
    return 1;
  }
  if (event->type != SDL_SYSWMEVENT) return 1;
  comingpress.reset();
  const SDL_SysWMmsg* message = event->syswm.msg;
  if (message != nullptr && message->subsystem == SDL_SYSWM_X11 &&
      message->msg.x11.event.type == KeyPress) {
    comingpress = modifiers(message->msg.x11.event.xkey);
  }
  // None goes on into the queue: each X event there would wake the event wait for nothing,
  // with a wake-up that SDL sends its window over a second connection, which the server
  // may take after the window is gone at the end (xdotool, for one, changes the key map
  // before each key it sends).
  return 0;
}
#endif

}  // namespace

void listenx11keys() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  SDL_SetEventFilter(filter, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

std::optional<keys::Modifiers> x11keystate(const SDL_KeyboardEvent& press) {
  while (!pressed.empty()) {
    const Pressed first = pressed.front();
    pressed.pop_front();
    if (first.timestamp == press.timestamp && first.scancode == press.keysym.scancode) {
      return first.state;
    }
  }
  return std::nullopt;
}

}  // namespace sdl
