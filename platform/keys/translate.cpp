#include "platform/keys/translate.h"

#include "platform/keys/bios.h"
#include "platform/text/cp437.h"

namespace keys {

namespace {

// The keys of the typewriter block, where the layout decides the character.
bool main_block(Position key) {
  return key.scan != 0 && !key.grey && !onkeypad(key) && key.scan != scan::kpstar;
}

bool printable(std::uint8_t character) {
  return character >= ' ' && character <= '~';
}

// Shift with a grey arrow is the keypad's arrow with Shift, which types the keypad digit, as
// the arrows of the 84-key keyboard did: so a keyboard without a keypad can give both
// keystrokes that the arrows have. The grey arrows pay no heed to Num Lock.
Position as_bios_key(Position key, Modifiers modifiers) {
  if (key.grey && isarrow(key.scan) && modifiers.shift && !modifiers.bios_ctrl() &&
      !modifiers.bios_alt()) {
    return plain(key.scan);
  }
  return key;
}

}  // namespace

bool takes_text(Position key, Modifiers modifiers) {
  if (key.scan == 0) return true;
  if (!main_block(key) || modifiers.bios_ctrl() || modifiers.bios_alt()) return false;
  const std::optional<Keystroke> usual = bioskey(key, modifiers);
  return usual && printable(usual->character);
}

std::optional<Keystroke> translate(Position key, Modifiers modifiers, char32_t typed) {
  if (key.scan == 0) {
    // A key of no PC keyboard: only the character it types, if the PC has it.
    const std::uint8_t character = typed == 0 ? 0 : text::cp437_byte(typed);
    if (character == 0) return std::nullopt;
    return Keystroke{character, 0};
  }
  if (modifiers.bios_ctrl() && !modifiers.bios_alt() && main_block(key)) {
    // Ctrl with a letter gives its control code, the letter as the layout places it.
    const char32_t lower = typed >= U'A' && typed <= U'Z' ? typed - U'A' + U'a' : typed;
    if (lower >= U'a' && lower <= U'z') {
      return Keystroke{static_cast<std::uint8_t>(lower - U'a' + 1), key.scan};
    }
  }
  const Position bios_position = as_bios_key(key, modifiers);
  Modifiers bios_state = modifiers;
  if (bios_position != key) bios_state.numlock = false;
  const std::optional<Keystroke> usual = bioskey(bios_position, bios_state);
  if (!usual || typed == 0 || !takes_text(key, modifiers)) return usual;
  // A character the PC cannot show (a Cyrillic letter, a letter a dead key made) leaves the
  // key what a PC without a keyboard driver gives there: the US character of its place.
  const std::uint8_t character = text::cp437_byte(typed);
  if (character == 0) return usual;
  return Keystroke{character, usual->scan};
}

}  // namespace keys
