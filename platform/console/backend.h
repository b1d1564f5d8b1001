// The console back-end: the emulated VGA on a bare Linux console, with no desktop and no
// GPU stack. The picture goes through the kernel's mode setting (or the firmware's frame
// buffer), the keys come from the kernel's input devices in the console's keyboard layout.
// While the pattern is up the console's terminal draws no text and takes no keys; it is put
// back, and the display's mode with it, before the program's output is written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/interactive/settings.h"
#include "platform/pc/backend.h"

namespace console {

class Backend final : public pc::Backend {
 public:
  explicit Backend(interactive::Settings settings);
  ~Backend() override;

  // Opens the keyboards: empty when there is one to read, else the one line that says why
  // not and what to do. Before anything else: a pattern no key can end is never shown.
  std::string open_keyboards();

  pc::Adapter adapter() override;
  std::optional<std::string> opengraphics() override;
  // The screen stays: the text mode shows in the same place.
  void closegraphics() override {}
  pc::Keystroke waitkey(const pc::Display& display) override;
  void output(std::string_view text) override;

  // Puts back the display's mode and the terminal, then writes the program's output. False,
  // after a line on standard error, when it could not be written.
  bool finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The connectors with a monitor, one line each with their modes, added to `lines`; false,
// after a line on standard error, when there is none.
bool list_displays(const interactive::Settings& settings, std::string& lines);

}  // namespace console
