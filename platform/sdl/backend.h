// The SDL2 back-end: the emulated VGA on a real display, the PC keyboard from SDL's key
// events. Presenting happens only when the program waits for a key and none is queued;
// while it waits, the back-end sleeps until an event, an end signal, the text mode's next
// blink or the end of the wait of a key press for its text. What the program writes to
// standard output while the window is up waits until finish() has closed the window: the
// terminal is behind it. SDL itself stays inside platform/sdl/.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/interactive/settings.h"
#include "platform/pc/backend.h"

namespace sdl {

class Backend final : public pc::Backend {
 public:
  explicit Backend(interactive::Settings settings);
  ~Backend() override;

  pc::Adapter adapter() override;
  std::optional<std::string> opengraphics() override;
  // The window stays open: the text mode shows in the same place.
  void closegraphics() override {}
  pc::Keystroke waitkey(const pc::Display& display) override;
  void output(std::string_view text) override;

  // Closes the window (the display mode back as it was found) and SDL, then writes the
  // program's output. False, after a line on standard error, when it could not be written.
  bool finish();

 private:
  struct State;  // the window, the key translation, what is shown
  std::unique_ptr<State> state_;
};

}  // namespace sdl
