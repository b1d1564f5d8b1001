// The modifier and lock states of each key press as the X server saw them. SDL's X11 driver
// keeps its own count of the modifier keys, and in fast typing it loses the release of
// Shift: a release that a press of the same key follows within 2 ms counts as key repeat
// and is dropped, so SDL holds Shift down while the server knows it is up. The server's own
// state travels with every KeyPress, and SDL hands that X event (as a window-system event,
// once asked to) to the event filter just before the key event it makes of it.
#pragma once

#include <SDL_events.h>

#include <optional>

#include "platform/keys/translate.h"

namespace sdl {

// Where SDL's video driver is X11, has SDL hand on the X events and keeps the states of each
// KeyPress for the key event made of it. The X events themselves are kept out of SDL's
// event queue: each one there would also make SDL send its window a wake-up.
void listenx11keys();

// For a key press event taken from the queue: the server's states of the KeyPress it was
// made of, when known.
std::optional<keys::Modifiers> x11keystate(const SDL_KeyboardEvent& press);

}  // namespace sdl
