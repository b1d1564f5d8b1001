// The PC keyboard as the BIOS keyboard service sees it: per set-1 scan code, the character
// a keystroke gives with the shift states of the moment.
#pragma once

#include <cstdint>

namespace vga {

struct Shifts {
  bool shift = false, ctrl = false, alt = false, capslock = false, numlock = false;
};

struct BiosKey {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};

// The keystroke the BIOS delivers for the key with this set-1 scan code (for the grey
// keys of the 101/102-key keyboard, the code without its E0 prefix and `extended` set),
// as on a US keyboard; `valid` is false for keys that deliver none (shifts, locks).
struct BiosResult {
  bool valid = false;
  BiosKey key;
};
BiosResult bioskey(std::uint8_t scan, bool extended, Shifts shifts);

}  // namespace vga
