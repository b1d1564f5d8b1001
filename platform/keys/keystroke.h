// One keystroke as the PC BIOS keyboard service (interrupt 16h, function 00h) returns it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace keys {

struct Keystroke {
  std::uint8_t character = 0;  // AL
  std::uint8_t scan = 0;       // AH
  friend constexpr bool operator==(Keystroke, Keystroke) = default;
};

// The 16-bit word the service returns in AX: scan code high, character low.
constexpr std::uint16_t word(Keystroke key) {
  return static_cast<std::uint16_t>(key.scan << 8 | key.character);
}
constexpr Keystroke fromword(std::uint16_t ax) {
  return {static_cast<std::uint8_t>(ax), static_cast<std::uint8_t>(ax >> 8)};
}

// "0x4838": the word as a raw key token of brellix-replay, which reads it back.
std::string describe(Keystroke key);
// The same, and the character where it is printable: 0x4838 '8'.
std::ostream& operator<<(std::ostream& out, Keystroke key);

}  // namespace keys
