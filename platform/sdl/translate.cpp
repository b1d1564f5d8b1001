#include "platform/sdl/translate.h"

#include <string_view>

#include "platform/sdl/pckeys.h"
#include "platform/text/utf8.h"

namespace sdl {

keys::Modifiers modifiers(Uint16 mod) {
  return {.shift = (mod & KMOD_SHIFT) != 0,
          .ctrl = (mod & KMOD_CTRL) != 0,
          .alt = (mod & KMOD_ALT) != 0,
          .altgr = (mod & KMOD_MODE) != 0,
          .capslock = (mod & KMOD_CAPS) != 0,
          .numlock = (mod & KMOD_NUM) != 0};
}

keys::Modifiers KeyTranslator::take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const keys::Modifiers held = modifiers(event.key.keysym.mod);
      key_down(event.key, held);
      return held;
    }
    case SDL_TEXTINPUT:
      text(event.text.text);
      break;
    default:
      break;
  }
  return {};
}

void KeyTranslator::stop_waiting_for_text() {
  if (!pending_) return;
  const std::optional<keys::Keystroke> key = keys::translate(pending_->key, pending_->state, 0);
  if (key) queue_.push_back(*key);
  pending_.reset();
}

void KeyTranslator::key_down(const SDL_KeyboardEvent& event, keys::Modifiers state) {
  stop_waiting_for_text();  // another key came first: no text is coming for the one before
  const keys::Position key = pckey(event.keysym.scancode);
  if (keys::takes_text(key, state)) {
    pending_ = Pending{key, state};
    swallow_text_ = false;
    return;
  }
  swallow_text_ = true;
  // With Ctrl no text comes: the letter the layout puts on the key is in its key code.
  const SDL_Keycode sym = event.keysym.sym;
  const char32_t letter = sym >= SDLK_a && sym <= SDLK_z ? static_cast<char32_t>(sym) : 0;
  if (const std::optional<keys::Keystroke> made = keys::translate(key, state, letter)) {
    queue_.push_back(*made);
  }
}

void KeyTranslator::text(const char* utf8) {
  if (!pending_ && swallow_text_) return;
  std::string_view rest(utf8);
  // The first character belongs to the key that typed it; any more (an input method
  // committing several) come without a key.
  std::optional<Pending> owner = pending_;
  pending_.reset();
  swallow_text_ = true;
  while (!rest.empty()) {
    const char32_t typed = text::nextcodepoint(rest);
    const std::optional<keys::Keystroke> made =
        owner ? keys::translate(owner->key, owner->state, typed)
              : keys::translate(keys::Position{}, keys::Modifiers{}, typed);
    if (made) queue_.push_back(*made);
    owner.reset();
  }
}

}  // namespace sdl
