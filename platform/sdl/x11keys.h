// The modifier and lock states of each key press as the X server saw them. SDL's X11 driver
// keeps its own count of the modifier keys, and in fast typing it loses the release of
// Shift: a release that a press of the same key follows within 2 ms counts as key repeat
// and is dropped, so SDL holds Shift down while the server knows it is up. The server's own
// state travels with every KeyPress, and SDL forwards that X event (as SDL_SYSWMEVENT, once
// asked to) just before the key event it makes of it.
#pragma once

#include <SDL_events.h>

#include <optional>

#include "platform/keys/translate.h"

namespace sdl {

class X11KeyState {
 public:
  // Asks SDL to forward the X events, where its video driver is X11; elsewhere nothing
  // comes, and the key events keep SDL's own states.
  static void listen();
  // Takes every event: a forwarded KeyPress leaves its states for the key event made of it,
  // any other forwarded X event clears them.
  void take(const SDL_Event& event);
  // For a key press: the server's states of the KeyPress it was made of, if SDL forwarded
  // that; each is given once.
  std::optional<keys::Modifiers> claim();

 private:
  std::optional<keys::Modifiers> pressed_;
};

}  // namespace sdl
