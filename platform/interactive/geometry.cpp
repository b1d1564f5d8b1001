#include "platform/interactive/geometry.h"

#include <algorithm>

namespace interactive {

Placement place(int outputwidth, int outputheight, int picturewidth, int pictureheight) {
  Placement p;
  p.scale = std::max(1, std::min(outputwidth / picturewidth, outputheight / pictureheight));
  p.width = picturewidth * p.scale;
  p.height = pictureheight * p.scale;
  // Halving may leave one pixel more on the right or at the bottom, never a half pixel.
  p.x = (outputwidth - p.width) / 2;
  p.y = (outputheight - p.height) / 2;
  return p;
}

Placement centrein(const Placement& area, int picturewidth, int pictureheight) {
  Placement p;
  p.scale = area.scale;
  p.width = picturewidth * p.scale;
  p.height = pictureheight * p.scale;
  p.x = area.x + (area.width - p.width) / 2;
  p.y = area.y + (area.height - p.height) / 2;
  return p;
}

vga::Area visible(const Placement& p, int width, int height, int outputwidth, int outputheight) {
  const int left = std::max(0, -p.x / p.scale), top = std::max(0, -p.y / p.scale);
  const int right = std::min(width, (outputwidth - p.x) / p.scale);
  const int bottom = std::min(height, (outputheight - p.y) / p.scale);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

vga::Area intersect(const vga::Area& a, const vga::Area& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace interactive
