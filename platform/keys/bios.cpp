// The US keyboard as the BIOS keyboard service (interrupt 16h, function 00h) delivers it.
// Each rule is a word as the service returns it in AX: scan code in the high byte,
// character in the low byte. Function 00h delivers only keystrokes that the 84-key keyboard
// already had: the newer ones (F11, F12, Alt with Enter or Backspace, Ctrl with the grey
// Up, ...) are dropped by it, so the table marks them `none`.
#include "platform/keys/bios.h"

#include <array>

namespace keys {

namespace {

constexpr std::uint16_t none = 0xFFFF;  // 0x0000 is a keystroke: Ctrl+Break

// Which lock state turns the shifted rule on (Shift reverses it again).
enum class Lock : std::uint8_t { nothing, caps, num };

struct Rule {
  std::uint16_t normal = none, shift = none, ctrl = none, alt = none;
  Lock lock = Lock::nothing;
};

constexpr Rule letter(std::uint8_t scan, char lower) {
  const std::uint16_t high = static_cast<std::uint16_t>(scan << 8);
  const auto c = static_cast<std::uint8_t>(lower);
  return {static_cast<std::uint16_t>(high | c), static_cast<std::uint16_t>(high | (c - 0x20)),
          static_cast<std::uint16_t>(high | (c - 0x60)), high, Lock::caps};
}

// F1-F10 give their own scan code alone, and three further codes with Shift, Ctrl and Alt.
constexpr Rule function(std::uint8_t scan) {
  return {static_cast<std::uint16_t>(scan << 8), static_cast<std::uint16_t>((scan + 0x19) << 8),
          static_cast<std::uint16_t>((scan + 0x23) << 8),
          static_cast<std::uint16_t>((scan + 0x2D) << 8)};
}

constexpr Rule keypad(std::uint16_t normal, std::uint16_t digit, std::uint16_t ctrl) {
  return {normal, digit, ctrl, none, Lock::num};
}

constexpr Rule silent{};  // shifts, locks, and keys this keyboard lacks

// Indexed by set-1 scan code, for the keys without the E0 prefix.
constexpr std::array<Rule, 0x59> rules{{
    silent,                            // 0x00
    {0x011B, 0x011B, 0x011B, none},    // 0x01 Esc
    {0x0231, 0x0221, none, 0x7800},    // 0x02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},  // 0x03 2 @
    {0x0433, 0x0423, none, 0x7A00},    // 0x04 3 #
    {0x0534, 0x0524, none, 0x7B00},    // 0x05 4 $
    {0x0635, 0x0625, none, 0x7C00},    // 0x06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},  // 0x07 6 ^
    {0x0837, 0x0826, none, 0x7E00},    // 0x08 7 &
    {0x0938, 0x092A, none, 0x7F00},    // 0x09 8 *
    {0x0A39, 0x0A28, none, 0x8000},    // 0x0A 9 (
    {0x0B30, 0x0B29, none, 0x8100},    // 0x0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // 0x0C - _
    {0x0D3D, 0x0D2B, none, 0x8300},    // 0x0D = +
    {0x0E08, 0x0E08, 0x0E7F, none},    // 0x0E Backspace
    {0x0F09, 0x0F00, none, none},      // 0x0F Tab
    letter(0x10, 'q'),                 // 0x10
    letter(0x11, 'w'),                 // 0x11
    letter(0x12, 'e'),                 // 0x12
    letter(0x13, 'r'),                 // 0x13
    letter(0x14, 't'),                 // 0x14
    letter(0x15, 'y'),                 // 0x15
    letter(0x16, 'u'),                 // 0x16
    letter(0x17, 'i'),                 // 0x17
    letter(0x18, 'o'),                 // 0x18
    letter(0x19, 'p'),                 // 0x19
    {0x1A5B, 0x1A7B, 0x1A1B, none},    // 0x1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, none},    // 0x1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, none},    // 0x1C Enter
    silent,                            // 0x1D left Ctrl
    letter(0x1E, 'a'),                 // 0x1E
    letter(0x1F, 's'),                 // 0x1F
    letter(0x20, 'd'),                 // 0x20
    letter(0x21, 'f'),                 // 0x21
    letter(0x22, 'g'),                 // 0x22
    letter(0x23, 'h'),                 // 0x23
    letter(0x24, 'j'),                 // 0x24
    letter(0x25, 'k'),                 // 0x25
    letter(0x26, 'l'),                 // 0x26
    {0x273B, 0x273A, none, none},      // 0x27 ; :
    {0x2827, 0x2822, none, none},      // 0x28 ' "
    {0x2960, 0x297E, none, none},      // 0x29 ` ~
    silent,                            // 0x2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, none},    // 0x2B \ |
    letter(0x2C, 'z'),                 // 0x2C
    letter(0x2D, 'x'),                 // 0x2D
    letter(0x2E, 'c'),                 // 0x2E
    letter(0x2F, 'v'),                 // 0x2F
    letter(0x30, 'b'),                 // 0x30
    letter(0x31, 'n'),                 // 0x31
    letter(0x32, 'm'),                 // 0x32
    {0x332C, 0x333C, none, none},      // 0x33 , <
    {0x342E, 0x343E, none, none},      // 0x34 . >
    {0x352F, 0x353F, none, none},      // 0x35 / ?
    silent,                            // 0x36 right Shift
    {0x372A, 0x372A, none, none},      // 0x37 keypad *
    silent,                            // 0x38 left Alt
    {0x3920, 0x3920, 0x3920, 0x3920},  // 0x39 Space
    silent,                            // 0x3A Caps Lock
    function(0x3B),                    // 0x3B F1
    function(0x3C),                    // 0x3C F2
    function(0x3D),                    // 0x3D F3
    function(0x3E),                    // 0x3E F4
    function(0x3F),                    // 0x3F F5
    function(0x40),                    // 0x40 F6
    function(0x41),                    // 0x41 F7
    function(0x42),                    // 0x42 F8
    function(0x43),                    // 0x43 F9
    function(0x44),                    // 0x44 F10
    silent,                            // 0x45 Num Lock
    silent,                            // 0x46 Scroll Lock
    keypad(0x4700, 0x4737, 0x7700),    // 0x47 keypad 7 Home
    keypad(0x4800, 0x4838, none),      // 0x48 keypad 8 Up
    keypad(0x4900, 0x4939, 0x8400),    // 0x49 keypad 9 PgUp
    {0x4A2D, 0x4A2D, none, none},      // 0x4A keypad -
    keypad(0x4B00, 0x4B34, 0x7300),    // 0x4B keypad 4 Left
    keypad(none, 0x4C35, none),        // 0x4C keypad 5
    keypad(0x4D00, 0x4D36, 0x7400),    // 0x4D keypad 6 Right
    {0x4E2B, 0x4E2B, none, none},      // 0x4E keypad +
    keypad(0x4F00, 0x4F31, 0x7500),    // 0x4F keypad 1 End
    keypad(0x5000, 0x5032, none),      // 0x50 keypad 2 Down
    keypad(0x5100, 0x5133, 0x7600),    // 0x51 keypad 3 PgDn
    keypad(0x5200, 0x5230, none),      // 0x52 keypad 0 Ins
    keypad(0x5300, 0x532E, none),      // 0x53 keypad . Del
    silent,                            // 0x54 SysRq
    silent,                            // 0x55
    {0x565C, 0x567C, none, none},      // 0x56 the 102nd key, \ | on a US layout
    silent,                            // 0x57 F11: function 00h drops it
    silent,                            // 0x58 F12: likewise
}};
static_assert(rules.size() == 0x59, "one rule for every scan code up to F12");

// A misplaced row would give a key another key's scan code: the unshifted rule, and the
// shifted one of the keys a lock shifts, carry the scan code of their own row.
constexpr bool rows_in_place() {
  auto inplace = [](std::uint16_t word, std::size_t row) {
    return word == none || (word >> 8) == row;
  };
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (!inplace(rules[i].normal, i)) return false;
    if (rules[i].lock != Lock::nothing && !inplace(rules[i].shift, i)) return false;
  }
  return true;
}
static_assert(rows_in_place(), "each rule sits at its own scan code");

std::optional<Keystroke> deliver(std::uint16_t ax) {
  if (ax == none) return std::nullopt;
  return fromword(ax);
}

// The grey keys of the 101-key keyboard, E0-prefixed. The grey navigation keys answer like
// the keypad's with Num Lock off, whatever the locks, and function 00h turns the E0 their
// character carries into 0.
std::optional<Keystroke> greykey(std::uint8_t code, Modifiers held) {
  switch (code) {
    case scan::enter:  // keypad Enter
      if (held.bios_alt()) return std::nullopt;
      return deliver(held.bios_ctrl() ? 0x1C0A : 0x1C0D);
    case scan::slash:  // keypad /
      if (held.bios_alt() || held.bios_ctrl()) return std::nullopt;
      return deliver(0x352F);
    case scan::kpstar:  // Print Screen: the print-screen interrupt, a keystroke only with Ctrl
      return held.bios_ctrl() && !held.bios_alt() ? deliver(0x7200) : std::nullopt;
    case scan::scrolllock:  // Break (Pause with Ctrl): an empty keystroke
      return held.bios_ctrl() ? deliver(0x0000) : std::nullopt;
    case scan::home:
    case scan::up:
    case scan::pageup:
    case scan::left:
    case scan::right:
    case scan::end:
    case scan::down:
    case scan::pagedown:
    case scan::insert:
    case scan::del:
      if (held.bios_alt()) return std::nullopt;
      if (held.bios_ctrl()) return deliver(rules[code].ctrl);
      return deliver(static_cast<std::uint16_t>(code << 8));
    default:  // right Ctrl and Alt, the Windows and menu keys
      return std::nullopt;
  }
}

}  // namespace

std::optional<Keystroke> bioskey(Position key, Modifiers held) {
  if (key.grey) return greykey(key.scan, held);
  if (key.scan >= rules.size()) return std::nullopt;
  const Rule& rule = rules[key.scan];
  // The BIOS looks at Alt first, then Ctrl, then Shift and the locks.
  if (held.bios_alt()) return deliver(rule.alt);
  if (held.bios_ctrl()) return deliver(rule.ctrl);
  bool shifted = held.shift;
  if ((rule.lock == Lock::caps && held.capslock) || (rule.lock == Lock::num && held.numlock)) {
    shifted = !shifted;
  }
  return deliver(shifted ? rule.shift : rule.normal);
}

}  // namespace keys
