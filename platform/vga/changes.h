// What changed in a picture since it was last shown, as a few rectangles, so that after a
// move only the overlays' old and new places go to the display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/scaler.h"

namespace vga {

class Changes {
 public:
  // The parts of `picture` (colour numbers, `width` x `height`, no gaps) that differ from
  // the picture given last, one rectangle for each band of changed rows (bands closer than
  // a few rows are one), each as wide as the changes in its rows; all of it when nothing
  // was given before, or a picture of another size. Keeps the picture for the next call.
  std::vector<Area> since(const std::uint8_t* picture, int width, int height);

  // The same for rows `top` to `top + rows - 1` alone, keeping only those rows, so that a
  // picture can be compared and sent a few rows at a time; all of those rows when the picture
  // kept is not `width` x `height` (then nothing of it is kept: keep() comes first).
  std::vector<Area> since(const std::uint8_t* picture, int width, int height, int top, int rows);

  // Keeps all of `picture` as the one given last, as since() does, comparing nothing.
  void keep(const std::uint8_t* picture, int width, int height);

  // Whether the picture kept is `width` x `height`.
  bool kept_at(int width, int height) const { return width == width_ && height == height_; }

 private:
  std::vector<std::uint8_t> last_;
  int width_ = 0, height_ = 0;
};

}  // namespace vga
