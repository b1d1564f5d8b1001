/*
 * Works in whole numbers from an output size and a picture size to a Placement, and cuts
 * rectangles down to what can be seen. The scale that place settles is reused by centrein for a
 * smaller picture, while visible goes back from output pixels to picture pixels.
 */
#include "platform/interactive/geometry.h"

#include <algorithm>

namespace interactive {

Placement place(int output_width, int output_height, int picture_width, int picture_height) {
  Placement p;
  // Division rounds down: 640x480 on 1920x1080 gives min(3, 2) = 2. The picture sizes must not be
  // zero.
  p.scale = std::max(1, std::min(output_width / picture_width, output_height / picture_height));
  p.width = picture_width * p.scale;
  p.height = picture_height * p.scale;
  // Halving may leave one pixel more on the right or at the bottom, never a half pixel.
  p.x = (output_width - p.width) / 2;
  p.y = (output_height - p.height) / 2;
  return p;
}

Placement centrein(const Placement& area, int picture_width, int picture_height) {
  Placement p;
  p.scale = area.scale;
  p.width = picture_width * p.scale;
  p.height = picture_height * p.scale;
  p.x = area.x + (area.width - p.width) / 2;
  p.y = area.y + (area.height - p.height) / 2;
  return p;
}

vga::Area visible(const Placement& p, int width, int height, int output_width, int output_height) {
  // A negative p.x is the part cut off: 640 wide on 600 gives x = -20, so columns 20 to 619 show.
  const int left = std::max(0, -p.x / p.scale), top = std::max(0, -p.y / p.scale);
  const int right = std::min(width, (output_width - p.x) / p.scale);
  const int bottom = std::min(height, (output_height - p.y) / p.scale);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

vga::Area intersect(const vga::Area& a, const vga::Area& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace interactive
