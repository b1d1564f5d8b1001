// The display drawn at a whole scale, centred on black, into an output's buffers: the
// picture is scaled once into a copy in memory, and each buffer gets from that copy only
// what it lacks (the buffers of a display are slow to read, and with two of them each is a
// picture behind).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/interactive/geometry.h"
#include "platform/pc/backend.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"
#include "platform/vga/textpicture.h"

namespace console {

class Painter {
 public:
  // For an output of `width` x `height` pixels (at least 640 x 480), each colour number
  // as `colours` gives its pixel, with `buffers` buffers to fill in turn. A buffer's pixel
  // is `bytes` bytes (4, 3 or 2), the low ones of the colour's in memory order.
  Painter(int width, int height, const std::array<std::uint32_t, 16>& colours, int buffers,
          int bytes = 4);

  // Brings buffer `buffer` (its rows `pitch` bytes apart) up to the display; `millis`
  // times the text mode's blinking. False when the display is the one painted last, so
  // that the buffer shown needs no change.
  bool paint(const pc::Display& display, std::uint32_t millis, int buffer, unsigned char* pixels,
             int pitch);

  interactive::Placement placement() const { return screen_; }

 private:
  enum class Kind { none, graphics, text };
  struct Copy {
    vga::Changes changes;
    Kind kind = Kind::none;
  };
  void copy(const vga::Area& area, unsigned char* pixels, int pitch) const;

  int width_, height_;
  int bytes_;
  vga::Scaler scaler_;
  std::uint32_t black_;
  interactive::Placement screen_;
  std::vector<std::uint32_t> memory_;  // the whole output, width_ a row
  Copy drawn_;                         // what memory_ holds
  std::vector<Copy> buffers_;
  vga::TextPicture text_{};
  mutable std::vector<unsigned char> row_;  // a row of narrower pixels on its way
};

}  // namespace console
