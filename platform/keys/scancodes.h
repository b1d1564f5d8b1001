// The keys of the PC keyboard by their set-1 make codes, named once. The grey keys that the
// 101-key keyboard added send the code of their keypad twin after an E0 prefix, so a key's
// place is its code and whether it is grey.
#pragma once

#include <cstdint>

namespace keys {

namespace scan {
inline constexpr std::uint8_t esc = 0x01;
inline constexpr std::uint8_t digit1 = 0x02, digit2 = 0x03, digit3 = 0x04, digit4 = 0x05,
                              digit5 = 0x06, digit6 = 0x07, digit7 = 0x08, digit8 = 0x09,
                              digit9 = 0x0A, digit0 = 0x0B;
inline constexpr std::uint8_t minus = 0x0C, equals = 0x0D, backspace = 0x0E, tab = 0x0F;
inline constexpr std::uint8_t q = 0x10, w = 0x11, e = 0x12, r = 0x13, t = 0x14, y = 0x15, u = 0x16,
                              i = 0x17, o = 0x18, p = 0x19;
inline constexpr std::uint8_t leftbracket = 0x1A, rightbracket = 0x1B, enter = 0x1C, ctrl = 0x1D;
inline constexpr std::uint8_t a = 0x1E, s = 0x1F, d = 0x20, f = 0x21, g = 0x22, h = 0x23, j = 0x24,
                              k = 0x25, l = 0x26;
inline constexpr std::uint8_t semicolon = 0x27, apostrophe = 0x28, grave = 0x29, leftshift = 0x2A,
                              backslash = 0x2B;
inline constexpr std::uint8_t z = 0x2C, x = 0x2D, c = 0x2E, v = 0x2F, b = 0x30, n = 0x31, m = 0x32;
inline constexpr std::uint8_t comma = 0x33, period = 0x34, slash = 0x35, rightshift = 0x36;
// The keypad's *, and Print Screen as a grey key.
inline constexpr std::uint8_t kpstar = 0x37;
inline constexpr std::uint8_t alt = 0x38, space = 0x39, capslock = 0x3A;
inline constexpr std::uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40,
                              f7 = 0x41, f8 = 0x42, f9 = 0x43, f10 = 0x44;
inline constexpr std::uint8_t numlock = 0x45;
// Scroll Lock, and Break (Ctrl with Pause) as a grey key.
inline constexpr std::uint8_t scrolllock = 0x46;
// The keypad, named by the keys that the 84-key keyboard had only there: 7 is Home, 8 Up,
// and so on; the grey keys of the same names send the same codes.
inline constexpr std::uint8_t home = 0x47, up = 0x48, pageup = 0x49, kpminus = 0x4A, left = 0x4B,
                              kp5 = 0x4C, right = 0x4D, kpplus = 0x4E, end = 0x4F, down = 0x50,
                              pagedown = 0x51, insert = 0x52, del = 0x53;
inline constexpr std::uint8_t sysrq = 0x54;
// The 102nd key of an ISO keyboard, beside the left Shift.
inline constexpr std::uint8_t iso102 = 0x56;
inline constexpr std::uint8_t f11 = 0x57, f12 = 0x58;
// The prefix byte of the grey keys' codes (which function 10h leaves as their character).
inline constexpr std::uint8_t grey_prefix = 0xE0;
// Grey only: the Windows keys and the menu key.
inline constexpr std::uint8_t leftwindows = 0x5B, rightwindows = 0x5C, menu = 0x5D;
}  // namespace scan

// Where a key sits on the PC keyboard; scan code 0 is a key that no PC keyboard has.
struct Position {
  std::uint8_t scan = 0;
  bool grey = false;  // sent after E0: a grey key of the 101-key keyboard
  friend constexpr bool operator==(Position, Position) = default;
};

constexpr Position plain(std::uint8_t code) {
  return {code, false};
}
constexpr Position grey(std::uint8_t code) {
  return {code, true};
}

// The keypad's keys between Home and Del, the digits with Num Lock.
constexpr bool onkeypad(Position key) {
  return !key.grey && key.scan >= scan::home && key.scan <= scan::del;
}

// The four arrows of the keypad or of the grey block.
constexpr bool isarrow(std::uint8_t code) {
  return code == scan::up || code == scan::down || code == scan::left || code == scan::right;
}

}  // namespace keys
