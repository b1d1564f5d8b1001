/*
 * Computes full-length lines at multiples of the step from the screen's size alone.
 */
#include "bench/gridlines.h"

#include "platform/vga/screen.h"

namespace bench {

// The step must be positive: at 0 the first loop would never end.
std::vector<GridLine> gridlines(int step) {
  constexpr int right = vga::screenwidth - 1, bottom = vga::screenheight - 1;
  std::vector<GridLine> lines;
  for (int x = 0; x < vga::screenwidth; x += step) lines.push_back({x, 0, x, bottom});
  // Added even if the loop reached the edge: at step 1, x = 639 comes twice.
  lines.push_back({right, 0, right, bottom});
  for (int y = 0; y < vga::screenheight; y += step) lines.push_back({0, y, right, y});
  lines.push_back({0, bottom, right, bottom});
  return lines;
}

}  // namespace bench
