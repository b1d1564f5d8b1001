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

}  // namespace interactive
