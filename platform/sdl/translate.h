// Turns SDL's key and text events into the keystrokes of the PC BIOS keyboard service, in
// the order they were typed, through the keyboard's one translation (platform/keys). A
// printable key takes its character from the text the user's layout typed for it, which
// SDL sends right after the key, so such a key waits for its text.
#pragma once

#include <SDL_events.h>

#include <deque>
#include <optional>

#include "platform/keys/keystroke.h"
#include "platform/keys/translate.h"

namespace sdl {

// SDL's modifier bits as the translation's modifier and lock states.
keys::Modifiers modifiers(Uint16 mod);

class KeyTranslator {
 public:
  // Takes one event; key and text events may add keystrokes to the queue. A key press takes
  // its modifier and lock states from the event (on X11 the server's own, x11/keys.h); those
  // states are returned for a key press (nothing held for other events).
  keys::Modifiers take(const SDL_Event& event);
  // A printable key still waits for its text.
  bool waiting_for_text() const { return pending_.has_value(); }
  // Gives up waiting: the key gets the character of its place on a US keyboard (a dead key,
  // or a layout that typed nothing for it).
  void stop_waiting_for_text();

  std::deque<keys::Keystroke>& queue() { return queue_; }

 private:
  void key_down(const SDL_KeyboardEvent& key, keys::Modifiers state);
  void text(const char* utf8);

  struct Pending {
    keys::Position key;
    keys::Modifiers state;
  };
  std::deque<keys::Keystroke> queue_;
  std::optional<Pending> pending_;
  // Text that arrives for a key whose keystroke is already made (a keypad digit, Alt with a
  // letter) is not typed a second time.
  bool swallow_text_ = false;
};

}  // namespace sdl
