// From a key pressed on a real keyboard to the keystroke of the PC BIOS keyboard service.
// Each interactive back-end maps its own name of the key (an SDL scancode, a browser's
// KeyboardEvent.code) to a Position, reads the modifier and lock states (SDL's, the X
// server's, getModifierState) and the character the user's layout typed for the key
// (SDL's text event, KeyboardEvent.key), and asks here.
#pragma once

#include <optional>

#include "platform/keys/keystroke.h"
#include "platform/keys/modifiers.h"
#include "platform/keys/scancodes.h"

namespace keys {

// Whether the key's character comes from what the layout types: the printable keys of the
// main block without Ctrl or Alt, and keys of no PC keyboard. A back-end whose layout text
// comes after the key (SDL) holds such a key back until its text has come.
bool takes_text(Position key, Modifiers modifiers);

// The keystroke for one press of the key, or nothing when the BIOS gives none for it.
// `typed` is the character the layout typed for the key, 0 when it typed none or it is not
// known; with Ctrl it is the letter the layout puts on the key (Ctrl with a letter gives
// that letter's control code). A key that takes text but for which none is known, or whose
// character code page 437 lacks (a Cyrillic layout, a dead key's accented letter), gives the
// character of its place on a US keyboard, with Shift and Caps Lock as usual.
std::optional<Keystroke> translate(Position key, Modifiers modifiers, char32_t typed);

}  // namespace keys
