#include "platform/sdl/translate.h"

#include <cstdint>

#include "platform/sdl/pckeys.h"
#include "platform/vga/bioskeys.h"
#include "platform/vga/cp437.h"

namespace sdl {

namespace {

// The next code point of UTF-8 text, advancing `p`; malformed bytes read as themselves.
char32_t nextcodepoint(const unsigned char*& p) {
  const unsigned char lead = *p++;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t code = more == 3   ? lead & 0x07
                  : more == 2 ? lead & 0x0F
                  : more == 1 ? lead & 0x1F
                              : lead;
  for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3F);
  return code;
}

// The code page 437 byte of a typed character, or 0 when the PC has no such character.
std::uint8_t pcbyte(char32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<std::uint8_t>(code);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (vga::cp437[byte] == code) return static_cast<std::uint8_t>(byte);
  }
  return 0;
}

bool printable(std::uint8_t character) {
  return character >= 0x20 && character < 0x7F;
}

}  // namespace

void KeyTranslator::take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      keydown(event.key);
      break;
    case SDL_TEXTINPUT:
      text(event.text.text);
      break;
    default:
      break;
  }
}

void KeyTranslator::settle() {
  if (!pending_) return;
  if (pending_->hasfallback) queue_.push_back(pending_->fallback);
  pending_.reset();
}

void KeyTranslator::keydown(const SDL_KeyboardEvent& key) {
  settle();  // another key came first: no text is coming for the one before
  swallowtext_ = true;
  const std::optional<PcKey> place = pckey(key.keysym.scancode);
  const Uint16 mod = key.keysym.mod;
  // AltGr, where the layout has it, types characters rather than acting as Alt.
  const bool altgr = (mod & KMOD_MODE) != 0;
  const vga::Shifts shifts{
      .shift = (mod & KMOD_SHIFT) != 0,
      .ctrl = (mod & KMOD_CTRL) != 0 && !altgr,
      .alt = (mod & KMOD_ALT) != 0 && !altgr,
      .capslock = (mod & KMOD_CAPS) != 0,
      .numlock = (mod & KMOD_NUM) != 0,
  };
  if (!place) {
    // A key of no PC keyboard: only the text it types, if any, is a keystroke.
    pending_ = Pending{};
    swallowtext_ = false;
    return;
  }
  const vga::BiosResult bios = vga::bioskey(place->scan, place->extended, shifts);
  const pc::Keystroke usual{bios.key.character, bios.key.scan};
  const bool keypad = place->scan >= 0x47 && place->scan <= 0x53;
  const bool mainblock = !place->extended && !keypad && place->scan != 0x37;
  if (shifts.ctrl && !shifts.alt && mainblock) {
    // Ctrl with a letter gives its control code, the letter as the layout places it.
    const SDL_Keycode sym = key.keysym.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) {
      queue_.push_back({static_cast<std::uint8_t>(sym - SDLK_a + 1), place->scan});
      return;
    }
  }
  if (!bios.valid) return;
  if (mainblock && !shifts.ctrl && !shifts.alt && printable(bios.key.character)) {
    pending_ = Pending{usual, true};
    swallowtext_ = false;
    return;
  }
  queue_.push_back(usual);
}

void KeyTranslator::text(const char* utf8) {
  if (!pending_ && swallowtext_) return;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  // The first character belongs to the key that typed it; any more (an input method
  // committing several) come without a key.
  std::uint8_t scan = pending_ ? pending_->fallback.scan : 0;
  pending_.reset();
  swallowtext_ = true;
  while (*p != 0) {
    const std::uint8_t character = pcbyte(nextcodepoint(p));
    if (character != 0 || scan != 0) queue_.push_back({character, scan});
    scan = 0;
  }
}

}  // namespace sdl
