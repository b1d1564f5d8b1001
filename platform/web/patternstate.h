// What the pattern on the screen shows, read back from its pixels for the page (its pad and
// the state it tells a screen reader): the colour of the grid and the distance between its
// lines. The grid's lines at x 0 and 639 run the whole height and no overlay ever reaches
// column 0 or 639, so the colour is always there to read; every row that neither a circle
// nor an overlay crosses shows the vertical lines alone, evenly spaced from x 0, 1 pixel
// wide in the first frame after graphics is entered and 3 pixels wide after it.
#pragma once

#include "platform/vga/screen.h"

namespace web {

struct PatternState {
  // The grid's lines as they look: so close that every pixel has the grid's colour (1
  // pixel apart, or 3-pixel lines up to 3 apart), only the edge lines, or evenly spaced.
  enum class Grid { solid, edges, spaced };

  int colour = 0;  // the grid's colour number
  Grid grid = Grid::solid;
  int spacing = 0;  // pixels from one line to the next, for a spaced grid
};

PatternState readpattern(const vga::Screen& screen);

}  // namespace web
