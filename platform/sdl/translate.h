// Turns SDL's key and text events into the keystrokes of the PC BIOS keyboard service, in
// the order they were typed. A printable key takes its character from the text the user's
// layout typed for it (SDL sends that right after the key); every other key, and every key
// with Ctrl or Alt, takes it from the BIOS rules of the key's place.
#pragma once

#include <SDL_events.h>

#include <deque>
#include <optional>

#include "platform/pc/backend.h"

namespace sdl {

class KeyTranslator {
 public:
  // Takes one event; key and text events may add keystrokes to the queue.
  void take(const SDL_Event& event);
  // A printable key still waits for its text.
  bool waiting() const { return pending_.has_value(); }
  // Gives up waiting: the key gets the character of its place on a US keyboard (a dead key,
  // or a layout that typed nothing for it).
  void settle();

  std::deque<pc::Keystroke>& queue() { return queue_; }

 private:
  void keydown(const SDL_KeyboardEvent& key);
  void text(const char* utf8);

  struct Pending {
    pc::Keystroke fallback;
    bool hasfallback = false;
  };
  std::deque<pc::Keystroke> queue_;
  std::optional<Pending> pending_;
  // Text that arrives for a key whose keystroke is already made (a keypad digit, Alt with a
  // letter) is not typed a second time.
  bool swallowtext_ = false;
};

}  // namespace sdl
