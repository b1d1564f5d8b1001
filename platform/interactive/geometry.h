// Where a picture goes in the window: every picture pixel an exact square of whole physical
// pixels, the largest such square that lets the whole picture fit, the picture centred.
#pragma once

namespace interactive {

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  int scale = 1;
};

// `outputwidth` and `outputheight` are the renderer's output in physical pixels. When not
// even scale 1 fits, the picture stays at scale 1, centred, and its edges are cut.
Placement place(int outputwidth, int outputheight, int picturewidth, int pictureheight);

// A smaller picture at the area's scale, centred in the area's place.
Placement centrein(const Placement& area, int picturewidth, int pictureheight);

}  // namespace interactive
