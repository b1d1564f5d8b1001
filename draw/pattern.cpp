#include "draw/pattern.h"

#include "platform/graphics.h"

namespace {

// The cross-hatch: lines every `step` pixels from the top-left corner, and the right and
// bottom edges. The grid keeps the line style in force: thin on the first frame after
// entering graphics, thick after any frame has set the circles' style.
void drawgrid(int step) {
  for (int x = 0; x < 640; x += step) line(x, 0, x, 479);
  line(639, 0, 639, 479);
  for (int y = 0; y < 480; y += step) line(0, y, 639, y);
  line(0, 479, 639, 479);
}

// The large centre circle and the four corner ones, 3 pixels wide.
void drawcircles() {
  setlinestyle(SOLID_LINE, 0xFF, THICK_WIDTH);
  circle(320, 240, 218);
  circle(65, 65, 55);
  circle(575, 65, 55);
  circle(65, 415, 55);
  circle(575, 415, 55);
}

}  // namespace

void drawpattern(int colour, int step) {
  cleardevice();
  setcolor(colour);
  drawgrid(step);
  setcolor(colour ^ 8);
  drawcircles();
}
