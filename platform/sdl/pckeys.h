// Where each key of the PC keyboard sits among SDL's scancodes, which name physical keys
// the way USB does.
#pragma once

#include <SDL_scancode.h>

#include "platform/keys/scancodes.h"

namespace sdl {

// The key of the PC keyboard at that place; scan code 0 for keys it does not have.
keys::Position pckey(SDL_Scancode code);

}  // namespace sdl
