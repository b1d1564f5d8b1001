/*
 * Decodes a byte string into keystrokes in one pass from left to right, where a byte's range picks
 * a typed key, copies of the last key, a raw pair or an entry of a fixed table. The list being
 * built is read back for repeats and carries nothing over to the next call, so the same bytes give
 * the same keys.
 */
#include "tests/fuzz/keymap.h"

#include <array>
#include <optional>
#include <string>

#include "platform/keys/names.h"

namespace fuzzkeys {

namespace {

using pc::Keystroke;

// The name must be one that keys::named knows, as the result is dereferenced unchecked.
Keystroke named(std::string_view name) {
  return *keys::named(name);
}

const Keystroke up = named("Up"), down = named("Down"), left = named("Left"),
                right = named("Right");
const Keystroke kp8 = named("KP8"), kp2 = named("KP2"), kp4 = named("KP4"), kp6 = named("KP6");
const Keystroke esc = named("Esc");

// A character without a named key keeps its own code, with scan code 0.
Keystroke typed(char character) {
  const std::optional<Keystroke> key = keys::named(std::string_view(&character, 1));
  return key ? *key : Keystroke{static_cast<std::uint8_t>(character), 0};
}

Keystroke printable(std::uint8_t byte) {
  switch (byte) {
    case '^':
      return up;
    case '_':
      return down;
    case '<':
      return left;
    case '>':
      return right;
    case '8':
      return kp8;
    case '2':
      return kp2;
    case '4':
      return kp4;
    case '6':
      return kp6;
    default:
      return typed(static_cast<char>(byte));
  }
}

// The eight moves and the command characters but Esc, then neighbours the program must ignore:
// arrows whose character is another digit, keypad keys that are no arrows, function keys.
const std::vector<Keystroke>& known() {
  // Forty entries, picked by byte modulo size: 0x80 is 128, which leaves 8, the '*' right after
  // the eight moves. A change of order or length gives existing seed bytes other keys.
  static const std::vector<Keystroke> keys = [] {
    std::vector<Keystroke> k{up, down, left, right, kp8, kp2, kp4, kp6};
    for (char c : std::string("*+-BCFGMRTWYbcfgmrtwy")) k.push_back(typed(c));
    k.insert(k.end(), {{'2', up.scan},
                       {'8', down.scan},
                       named("KP5"),
                       named("KP+"),
                       named("KP-"),
                       named("KP*"),
                       named("F1"),
                       named("Home"),
                       named("Enter"),
                       typed('8'),
                       typed('x')});
    return k;
  }();
  return keys;
}

}  // namespace

std::vector<Keystroke> keystrokes(const std::uint8_t* data, std::size_t size) {
  std::vector<Keystroke> keys;
  for (std::size_t i = 0; i < size && keys.size() < maxkeys; ++i) {
    const std::uint8_t byte = data[i];
    if (byte == 0x1B) {
      keys.push_back(esc);
    } else if (byte >= 0x20 && byte <= 0x7E) {
      keys.push_back(printable(byte));
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      if (keys.empty()) continue;
      const Keystroke last = keys.back();
      keys.insert(keys.end(), byte - 0xE0 + 1, last);
    } else if (byte >= 0xF0) {
      // Too few bytes left for a character and a scan code: the rest is dropped.
      if (i + 2 >= size) break;
      keys.push_back({data[i + 1], data[i + 2]});
      i += 2;
    } else {
      keys.push_back(known()[byte % known().size()]);
    }
  }
  // One repeat can overshoot, as the loop tests the limit only between bytes: 255 keys and then
  // 0xEF make 271.
  if (keys.size() > maxkeys) keys.resize(maxkeys);
  return keys;
}

}  // namespace fuzzkeys
