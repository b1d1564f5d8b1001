// What the pattern on the screen shows, read back from its pixels for the page (its pad and
// the state it tells a screen reader): the colour of the grid and the distance between its
// lines. The grid's lines at x 0 and 639 run the whole height and no overlay ever reaches
// column 0 or 639, so the colour is always there to read; every row that neither a circle
// nor an overlay crosses shows the vertical lines alone, evenly spaced from x 0.
#pragma once

#include "platform/vga/screen.h"

namespace web {

struct PatternState {
  int colour = 0;   // the grid's colour number
  int spacing = 0;  // pixels from one grid line to the next; 0 when only the edge lines are left
};

PatternState readpattern(const vga::Screen& screen);

}  // namespace web
