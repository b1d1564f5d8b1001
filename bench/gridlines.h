// The grid lines the pattern draws, as the reference benchmarks draw them again without
// the program: the vertical ones first, then the horizontal ones, each closing line last.
#pragma once

#include <vector>

namespace bench {

struct GridLine {
  int x1, y1, x2, y2;
  bool vertical() const { return x1 == x2; }
};

// At step 1: 641 vertical and 481 horizontal full-length lines.
std::vector<GridLine> gridlines(int step);

}  // namespace bench
