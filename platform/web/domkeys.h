// The keys of a web page: KeyboardEvent.code names the key's place the way USB does (as
// SDL's scancodes do), KeyboardEvent.key what the layout typed there or the key's name.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keys/keystroke.h"
#include "platform/keys/scancodes.h"
#include "platform/web/page.h"

namespace web {

// The key of the PC keyboard at that place; scan code 0 for keys it does not have.
keys::Position pckey(std::string_view code);

// The keystroke of one keydown, or nothing for a key that gives none (Shift, Num Lock, ...).
std::optional<keys::Keystroke> keystroke(const DomKey& key);

}  // namespace web
