// Where each key of the PC keyboard sits among the kernel's input key codes
// (linux/input-event-codes.h), which name physical keys.
#pragma once

#include <cstdint>

#include "platform/keys/scancodes.h"

namespace console {

// The key of the PC keyboard at that place; scan code 0 for keys it does not have.
keys::Position pckey(std::uint16_t code);

}  // namespace console
