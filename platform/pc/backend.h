// What a back-end does for the emulated machine: answer detection, open and close the
// graphics screen, show what the machine shows while the program waits for a key, and
// deliver that key. A back-end knows nothing of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keys/keystroke.h"
#include "platform/vga/screen.h"
#include "platform/vga/textmode.h"

namespace pc {

using keys::Keystroke;

// The machine's display as it stands: the graphics screen, or the text mode.
struct Display {
  bool graphics = false;
  const vga::Screen* screen = nullptr;
  const vga::TextScreen* text = nullptr;
};

struct Detection {
  int driver = 0;  // negative: no graphics hardware
  int mode = 0;
};

// The result of opening the graphics screen: 0, or a negative graphics error code with the
// reason in words (empty for the library's own text for that code).
struct Entry {
  int code = 0;
  std::string reason;
};

// Thrown by a back-end from waitkey when the run must stop where it is (the key script
// ran out); the runner catches it.
struct StopRun {};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Detection detect() = 0;
  virtual Entry entergraphics() = 0;
  virtual void leavegraphics() = 0;
  // Shows the display (this is when a person sees a finished picture) and blocks until a
  // keystroke arrives.
  virtual Keystroke waitkey(const Display& display) = 0;

  // Standard output of the program.
  virtual void output(std::string_view text) = 0;
  // Whether the next heap allocation, of `size` bytes, may succeed.
  virtual bool allowallocation(std::size_t size) {
    (void)size;
    return true;
  }
  // One line per platform operation, when the back-end keeps a trace.
  virtual bool tracing() const { return false; }
  virtual void trace(std::string_view line) { (void)line; }
};

}  // namespace pc
