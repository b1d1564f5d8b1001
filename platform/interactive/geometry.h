// Where a picture goes in the window: every picture pixel an exact square of whole physical
// pixels, the largest such square that lets the whole picture fit, the picture centred.
#pragma once

#include "platform/vga/scaler.h"

namespace interactive {

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  int scale = 1;
};

// `output_width` and `output_height` are the renderer's output in physical pixels. When not
// even scale 1 fits, the picture stays at scale 1, centred, and its edges are cut.
Placement place(int output_width, int output_height, int picture_width, int picture_height);

// A smaller picture at the area's scale, centred in the area's place.
Placement centrein(const Placement& area, int picture_width, int picture_height);

// The part of a `width` x `height` picture placed at `p` whose pixels land inside an output
// of `output_width` x `output_height`: all of it at any scale above 1, where the whole
// picture fits.
vga::Area visible(const Placement& p, int width, int height, int output_width, int output_height);

// Where two rectangles overlap; empty (no width or no height) when they do not.
vga::Area intersect(const vga::Area& a, const vga::Area& b);

}  // namespace interactive
