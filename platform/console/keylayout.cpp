/*
 * Turns kernel key codes into BIOS keystrokes and tracks the modifiers and locks they depend on.
 * Two states run side by side: held_, counted from the keys alone, and libxkbcommon's state_,
 * which exists only after a successful load. A null state_ is the sign to fall back on held_. key
 * translates a press with the modifiers as they were before it, then brings both states up to
 * date.
 */
#include "platform/console/keylayout.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/console/evdevkeys.h"

namespace console {

namespace {

// The kernel's key codes are X's less 8.
constexpr std::uint32_t xkbcode(std::uint16_t code) {
  // KEY_ESC, which is 1, becomes 9.
  return static_cast<std::uint32_t>(code) + 8;
}

// Gives libxkbcommon a null pointer for a setting left empty. The pointer borrows from the text,
// which has to outlive its use.
const char* orempty(const std::string& text) {
  return text.empty() ? nullptr : text.c_str();
}

}  // namespace

void HeldKeys::key(std::uint16_t code, int value) {
  if (value == 2) return;
  const bool down = value != 0;
  switch (code) {
    // Each side has its own flag: with both Shifts held, letting go of the left one leaves Shift
    // active.
    case KEY_LEFTSHIFT:
      left_shift_ = down;
      break;
    case KEY_RIGHTSHIFT:
      right_shift_ = down;
      break;
    case KEY_LEFTCTRL:
      left_ctrl_ = down;
      break;
    case KEY_RIGHTCTRL:
      right_ctrl_ = down;
      break;
    case KEY_LEFTALT:
      leftalt_ = down;
      break;
    case KEY_RIGHTALT:
      right_alt_ = down;
      break;
    case KEY_NUMLOCK:
      // Locks change on the press alone; the release that follows must not undo it.
      if (down) numlock_ = !numlock_;
      break;
    case KEY_CAPSLOCK:
      if (down) capslock_ = !capslock_;
      break;
    default:
      break;
  }
}

void HeldKeys::setlocks(bool numlock, bool capslock) {
  numlock_ = numlock;
  capslock_ = capslock;
}

keys::Modifiers HeldKeys::modifiers() const {
  return {.shift = left_shift_ || right_shift_,
          .ctrl = left_ctrl_ || right_ctrl_,
          .alt = leftalt_ || (right_alt_ && !altgr_),
          .altgr = right_alt_ && altgr_,
          .capslock = capslock_,
          .numlock = numlock_};
}

KeyLayout::~KeyLayout() {
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
}

bool KeyLayout::load(const KeyboardConfig& config, std::string& reason) {
  // The names come from the configuration alone, never from XKB_DEFAULT_* in the
  // environment.
  context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  if (context_ == nullptr) {
    reason = "the keyboard layouts cannot be read";
    return false;
  }
  xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
  // Kept as a named string because names points into it until the keymap is built, and the error
  // text uses it too.
  const std::string layout = config.layout.empty() ? "us" : config.layout;
  const xkb_rule_names names{"evdev", orempty(config.model), layout.c_str(),
                             orempty(config.variant), orempty(config.options)};
  keymap_ = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap_ == nullptr) {
    reason = "the keyboard layout " + layout +
             (config.variant.empty() ? "" : ":" + config.variant) +
             " cannot be loaded (is xkb-data installed?)";
    return false;
  }
  state_ = xkb_state_new(keymap_);
  if (state_ == nullptr) {
    reason = "the keyboard layout cannot be used";
    return false;
  }
  return true;
}

void KeyLayout::setlocks(bool numlock, bool capslock) {
  held_.setlocks(numlock, capslock);
  if (state_ == nullptr) return;
  // Each lock is a bit at its modifier's index: indices 4 and 1 give 16 | 2 = 18. A modifier the
  // keymap lacks is left out.
  xkb_mod_mask_t locked = 0;
  const xkb_mod_index_t num = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_NUM);
  const xkb_mod_index_t caps = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CAPS);
  if (numlock && num != XKB_MOD_INVALID) locked |= 1u << num;
  if (capslock && caps != XKB_MOD_INVALID) locked |= 1u << caps;
  const auto mods = [&](xkb_state_component which) {
    return xkb_state_serialize_mods(state_, which);
  };
  // This call replaces the whole state, so the held and latched modifiers and the locked layout
  // are read back and passed in again; otherwise a Shift held now would be lost.
  xkb_state_update_mask(state_, mods(XKB_STATE_MODS_DEPRESSED), mods(XKB_STATE_MODS_LATCHED),
                        locked, 0, 0, xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_LOCKED));
}

keys::Modifiers KeyLayout::modifiers() const {
  if (state_ == nullptr) return held_.modifiers();
  const auto active = [&](const char* name) {
    // libxkbcommon answers -1 for a modifier the keymap does not have; the comparison makes that
    // inactive.
    return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  // The third-level shift (AltGr) is Mod5 in the layouts' own modifier map.
  return {.shift = active(XKB_MOD_NAME_SHIFT),
          .ctrl = active(XKB_MOD_NAME_CTRL),
          .alt = active(XKB_MOD_NAME_ALT),
          .altgr = active("Mod5"),
          .capslock = active(XKB_MOD_NAME_CAPS),
          .numlock = active(XKB_MOD_NAME_NUM)};
}

// With Ctrl, xkbcommon would give the control character: the translation wants the letter
// the layout puts on the key, which its key symbol holds.
char32_t KeyLayout::typed(std::uint16_t code, bool ctrl) const {
  if (state_ == nullptr) return 0;
  // For Ctrl and the C key the symbol gives 99, the letter c, where the call below would give 3.
  if (ctrl) return xkb_keysym_to_utf32(xkb_state_key_get_one_sym(state_, xkbcode(code)));
  return xkb_state_key_get_utf32(state_, xkbcode(code));
}

std::optional<keys::Keystroke> KeyLayout::key(std::uint16_t code, int value, bool synced) {
  std::optional<keys::Keystroke> made;
  // A synced press happened in the past, so it types nothing but still reaches the states below.
  if (value != 0 && !synced) {
    const keys::Modifiers state = modifiers();
    made = keys::translate(pckey(code), state, typed(code, state.ctrl));
  }
  // A held key repeats many times but is released once, so a repeat types without counting as
  // another press.
  if (value != 2) {
    held_.key(code, value);
    if (state_ != nullptr)
      xkb_state_update_key(state_, xkbcode(code), value ? XKB_KEY_DOWN : XKB_KEY_UP);
  }
  return made;
}

}  // namespace console
