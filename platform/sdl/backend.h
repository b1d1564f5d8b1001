// The SDL2 back-end: the emulated VGA on a real display, the PC keyboard from SDL's key
// events. Presenting happens only when the program waits for a key and none is queued;
// while it waits, the back-end sleeps in SDL's event wait (with a timer only for the
// cursor blink of the text mode).
#pragma once

#include <SDL_events.h>

#include "platform/pc/backend.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/translate.h"
#include "platform/sdl/window.h"

namespace sdl {

class Backend final : public pc::Backend {
 public:
  explicit Backend(Settings settings);
  ~Backend() override;

  pc::Detection detect() override;
  pc::Entry entergraphics() override;
  void leavegraphics() override;
  pc::Keystroke waitkey(const pc::Display& display) override;
  void output(std::string_view text) override;

 private:
  void handle(const SDL_Event& event);
  void drain();
  void show();

  enum class Video { untried, ready, absent };

  Settings settings_;
  Video video_ = Video::untried;
  Window window_;
  KeyTranslator keys_;
  pc::Display shown_;  // what the window shows while the program waits
  bool redraw_ = false;
  bool presented_ = false;
  // The window was closed or the process interrupted: every key read from now on is Esc,
  // so that the program ends the way Esc ends it.
  bool ending_ = false;
};

}  // namespace sdl
