// Where each key of the PC keyboard sits among SDL's scancodes, which name physical keys
// the way USB does.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace sdl {

// A key's set-1 make code; the grey keys of the 101-key keyboard send theirs after E0.
struct PcKey {
  std::uint8_t scan = 0;
  bool extended = false;
};

// The key of the PC keyboard at that place, or nothing for keys it does not have.
std::optional<PcKey> pckey(SDL_Scancode code);

}  // namespace sdl
