// The PC keyboard as the BIOS keyboard service sees it: per key, the keystroke it gives with
// the shift and lock states of the moment.
#pragma once

#include <optional>

#include "platform/keys/keystroke.h"
#include "platform/keys/modifiers.h"
#include "platform/keys/scancodes.h"

namespace keys {

// The keystroke that function 00h delivers for this key, as on a US keyboard; nothing for
// keys that deliver none (shifts, locks, the keys the 84-key keyboard lacked).
std::optional<Keystroke> bioskey(Position key, Modifiers held);

}  // namespace keys
