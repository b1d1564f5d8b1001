// The keys by name, as key scripts and tests write them: "Esc", "Up", "F1", "KP8",
// "KPEnter", ..., or a printable ASCII character as typed on a US keyboard.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keys/bios.h"

namespace keys {

// A named key: where it is and which shift or lock state it is pressed with.
struct Press {
  Position key;
  Modifiers modifiers;
};

// The press a name stands for; nothing for a name that is none.
std::optional<Press> press(std::string_view name);

// The keystroke of that press, by the BIOS rules; nothing for a name that is none. A name
// that is known always gives a keystroke.
std::optional<Keystroke> named(std::string_view name);

}  // namespace keys
