#include "tests/fuzz/keymap.h"

#include <array>
#include <optional>
#include <string>

#include "platform/headless/keys.h"

namespace fuzzkeys {

namespace {

using pc::Keystroke;

constexpr Keystroke up{0, 0x48}, down{0, 0x50}, left{0, 0x4B}, right{0, 0x4D};
constexpr Keystroke kp8{'8', 0x48}, kp2{'2', 0x50}, kp4{'4', 0x4B}, kp6{'6', 0x4D};
constexpr Keystroke esc{27, 0x01};

Keystroke typed(char character) {
  const std::optional<Keystroke> key = headless::keytoken(std::string(1, character));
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
  static const std::vector<Keystroke> keys = [] {
    std::vector<Keystroke> k{up, down, left, right, kp8, kp2, kp4, kp6};
    for (char c : std::string("*+-BCFGMRTWYbcfgmrtwy")) k.push_back(typed(c));
    k.insert(k.end(), {{'2', 0x48},
                       {'8', 0x50},
                       {'5', 0x4C},
                       {'+', 0x4E},
                       {'-', 0x4A},
                       {'*', 0x37},
                       {0, 0x3B},
                       {0, 0x47},
                       {0x0D, 0x1C},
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
      if (i + 2 >= size) break;
      keys.push_back({data[i + 1], data[i + 2]});
      i += 2;
    } else {
      keys.push_back(known()[byte % known().size()]);
    }
  }
  if (keys.size() > maxkeys) keys.resize(maxkeys);
  return keys;
}

}  // namespace fuzzkeys
