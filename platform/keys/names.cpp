#include "platform/keys/names.h"

#include <array>

namespace keys {

namespace {

constexpr Modifiers none{};
constexpr Modifiers numlock{.numlock = true};

struct Name {
  std::string_view name;
  Press press;
};

// The arrows and the keys beside them are the grey ones; KP0-KP9 are the keypad's digits
// with Num Lock on (the same keystrokes as Shift with Num Lock off).
constexpr std::array<Name, 41> names{{
    {"Esc", {plain(scan::esc), none}},
    {"Enter", {plain(scan::enter), none}},
    {"Space", {plain(scan::space), none}},
    {"Tab", {plain(scan::tab), none}},
    {"Backspace", {plain(scan::backspace), none}},
    {"Up", {grey(scan::up), none}},
    {"Down", {grey(scan::down), none}},
    {"Left", {grey(scan::left), none}},
    {"Right", {grey(scan::right), none}},
    {"Home", {grey(scan::home), none}},
    {"End", {grey(scan::end), none}},
    {"PgUp", {grey(scan::pageup), none}},
    {"PgDn", {grey(scan::pagedown), none}},
    {"Ins", {grey(scan::insert), none}},
    {"Del", {grey(scan::del), none}},
    {"F1", {plain(scan::f1), none}},
    {"F2", {plain(scan::f2), none}},
    {"F3", {plain(scan::f3), none}},
    {"F4", {plain(scan::f4), none}},
    {"F5", {plain(scan::f5), none}},
    {"F6", {plain(scan::f6), none}},
    {"F7", {plain(scan::f7), none}},
    {"F8", {plain(scan::f8), none}},
    {"F9", {plain(scan::f9), none}},
    {"F10", {plain(scan::f10), none}},
    {"KP0", {plain(scan::insert), numlock}},
    {"KP1", {plain(scan::end), numlock}},
    {"KP2", {plain(scan::down), numlock}},
    {"KP3", {plain(scan::pagedown), numlock}},
    {"KP4", {plain(scan::left), numlock}},
    {"KP5", {plain(scan::kp5), numlock}},
    {"KP6", {plain(scan::right), numlock}},
    {"KP7", {plain(scan::home), numlock}},
    {"KP8", {plain(scan::up), numlock}},
    {"KP9", {plain(scan::pageup), numlock}},
    {"KP+", {plain(scan::kpplus), none}},
    {"KP-", {plain(scan::kpminus), none}},
    {"KP*", {plain(scan::kpstar), none}},
    {"KP/", {grey(scan::slash), none}},
    {"KP.", {plain(scan::del), numlock}},
    {"KPEnter", {grey(scan::enter), none}},
}};

// The key that types a printable character on a US keyboard: the lowest scan code that
// gives it, without Shift or with it, so the main keys come before the keypad's.
std::optional<Press> typing(char character) {
  for (std::uint8_t code = scan::esc; code <= scan::f12; ++code) {
    for (bool shift : {false, true}) {
      const Press candidate{plain(code), {.shift = shift}};
      const std::optional<Keystroke> typed = bioskey(candidate.key, candidate.modifiers);
      if (typed && typed->character == static_cast<unsigned char>(character)) return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Press> press(std::string_view name) {
  if (name.size() == 1) {
    if (name[0] <= ' ' || name[0] > '~') return std::nullopt;
    return typing(name[0]);
  }
  for (const Name& entry : names) {
    if (entry.name == name) return entry.press;
  }
  return std::nullopt;
}

std::optional<Keystroke> named(std::string_view name) {
  const std::optional<Press> found = press(name);
  if (!found) return std::nullopt;
  return bioskey(found->key, found->modifiers);
}

}  // namespace keys
