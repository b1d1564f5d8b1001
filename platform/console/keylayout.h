// The keyboard's layout and its modifier and lock states, from the key codes of the kernel's
// input devices: libxkbcommon turns a key into the character the layout types, and the
// keyboard's one translation (platform/keys) into the BIOS keystroke. Where the layout
// cannot be loaded, keys type as on a US keyboard, the modifiers counted here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/console/keyboardfile.h"
#include "platform/keys/keystroke.h"
#include "platform/keys/translate.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace console {

// The modifiers and locks as the keys give them, without a layout: either Shift, either
// Ctrl, the left Alt as Alt and the right one as the layout's third-level shift where
// `altgr`.
class HeldKeys {
 public:
  explicit HeldKeys(bool altgr = false) : altgr_(altgr) {}
  // A key going down or up (value 1 or 0; a repeat, 2, changes nothing).
  void key(std::uint16_t code, int value);
  void setlocks(bool numlock, bool capslock);
  keys::Modifiers modifiers() const;

 private:
  bool altgr_;
  bool left_shift_ = false, right_shift_ = false, left_ctrl_ = false, right_ctrl_ = false;
  bool leftalt_ = false, right_alt_ = false;
  bool numlock_ = false, capslock_ = false;
};

class KeyLayout {
 public:
  KeyLayout() = default;
  ~KeyLayout();
  KeyLayout(const KeyLayout&) = delete;
  KeyLayout& operator=(const KeyLayout&) = delete;

  // Loads the layout; false, with the reason, when it cannot be (the keys then type as on
  // a US keyboard).
  bool load(const KeyboardConfig& config, std::string& reason);
  void setlocks(bool numlock, bool capslock);
  bool numlock() const { return modifiers().numlock; }
  bool capslock() const { return modifiers().capslock; }

  // One key event (value 1 down, 0 up, 2 repeated): the keystroke of a press or a repeat,
  // when the BIOS gives one. `synced` events only bring the states up to date.
  std::optional<keys::Keystroke> key(std::uint16_t code, int value, bool synced = false);

 private:
  keys::Modifiers modifiers() const;
  char32_t typed(std::uint16_t code, bool ctrl) const;

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  HeldKeys held_;
};

}  // namespace console
