// The key script: tokens that each stand for one keystroke, as the BIOS keyboard service
// returns it (character, scan code).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bridge/backend.h"

namespace headless {

// One token: a printable ASCII character as typed on a US keyboard, a key name ("Esc",
// "Up", "F1", "KP8", "KPEnter", ...) or the raw AX value "0xHHHH" (scan code in the high
// byte). Nothing for a token that is none of these.
std::optional<bridge::Keystroke> keytoken(std::string_view token);

struct KeyScript {
  std::vector<bridge::Keystroke> keys;
  std::string bad;  // the first token that is not a key; empty when all are
};

// Tokens separated by runs of spaces (tabs and line ends too); an empty script has no keys.
KeyScript keyscript(std::string_view script);

}  // namespace headless
