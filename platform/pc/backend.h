// What a back-end does for the emulated PC, in its own terms: say what display is there,
// open the graphics screen (or say why not), leave it, show the display and wait for a
// keystroke, and write the program's output. The machine turns these answers into the
// graphics library's driver numbers and error codes. A back-end knows nothing of the
// program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/keys/keystroke.h"
#include "platform/vga/screen.h"
#include "platform/vga/textmode.h"

namespace pc {

using keys::Keystroke;

// The kind of display attached: one that does 640 x 480 in 16 colours, an older one that
// does not, or none at all.
enum class Adapter { vga, ega, none };

// The machine's display as it stands: the graphics screen, or the text mode.
struct Display {
  bool graphics = false;
  const vga::Screen* screen = nullptr;
  const vga::TextMode* text = nullptr;
};

// Thrown by a back-end from waitkey when the run must stop where it is (the key script
// ran out); the run catches it.
struct StopRun {};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Adapter adapter() = 0;
  // Nothing when the graphics screen is open, else why it could not be opened.
  virtual std::optional<std::string> opengraphics() = 0;
  virtual void closegraphics() = 0;
  // Shows the display (this is when a person sees a finished picture) and blocks until a
  // keystroke arrives.
  virtual Keystroke waitkey(const Display& display) = 0;
  // Standard output of the program.
  virtual void output(std::string_view text) = 0;
};

}  // namespace pc
