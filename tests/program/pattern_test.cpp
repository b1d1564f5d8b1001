// The pattern as pixels: grid, circles, thin first frame and thick later ones.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/program/fixture.h"
#include "tests/support/mismatches.h"

namespace programtest {
namespace {

// Away from the circles and the overlays: the left edge band between the corner circles.
constexpr int clearrow = 235;

TEST(Pattern, FirstFrameThinThenThick) {
  Record r = run({ch('w'), ch('w'), esc});
  const vga::Screen& thin = r.shown[0].screen;
  const vga::Screen& thick = r.shown[1].screen;
  // The vertical line at x 10 and the horizontal one at y 230.
  const struct {
    int x, y, thin, thick;
  } cases[] = {
      {10, clearrow, 7, 7},  {9, clearrow, 0, 7}, {11, clearrow, 0, 7}, {12, clearrow, 0, 0},
      {8, clearrow, 0, 0},   {0, clearrow, 7, 7}, {1, clearrow, 0, 7},  {639, clearrow, 7, 7},
      {638, clearrow, 0, 7}, {5, 230, 7, 7},      {5, 229, 0, 7},       {5, 231, 0, 7},
      {5, 232, 0, 0},        {5, 479, 7, 7},      {5, 478, 0, 7},       {5, 0, 7, 7},
      {5, 1, 0, 7},          {15, 235, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thin.at(c.x, c.y), c.thin) << c.x << "," << c.y;
    EXPECT_EQ(thick.at(c.x, c.y), c.thick) << c.x << "," << c.y;
  }
  EXPECT_EQ(r.shown[2].screen.pixels, thick.pixels);  // thick from then on
}

TEST(Pattern, GridLinesAtEveryStepAndTheClosingLines) {
  Record r = run({esc});
  const vga::Screen& s = r.shown[0].screen;
  // Row 1: no horizontal line, no circle.
  EXPECT_TRUE(testsupport::eachitem(640, [&](int x) {
    return testsupport::differs(x, 1, s.at(x, 1), x % 10 == 0 || x == 639 ? 7 : 0);
  }));
  // Column 5: left of every circle.
  EXPECT_TRUE(testsupport::eachitem(480, [&](int y) {
    return testsupport::differs(5, y, s.at(5, y), y % 10 == 0 || y == 479 ? 7 : 0);
  }));
}

TEST(Pattern, StepOneCoversTheScreen) {
  Record r = run({ch('+'), ch('+'), ch('+'), esc});
  const vga::Screen& s = r.shown[3].screen;
  int black = 0;
  for (int y = 0; y < 330; ++y) {  // above the bar, left of the legend box
    for (int x = 0; x < 220; ++x) black += s.at(x, y) == 0;
  }
  EXPECT_EQ(black, 0);
}

// Pixels at distance r from the centre: the 3-pixel ring of a circle of radius r.
int ringpixels(const vga::Screen& s, int cx, int cy, int r, int colour) {
  int n = 0;
  for (int a = 0; a < 360; a += 5) {
    const double t = a * M_PI / 180;
    const int x = cx + static_cast<int>(std::lround(r * std::cos(t)));
    const int y = cy + static_cast<int>(std::lround(r * std::sin(t)));
    if (x >= 0 && x < 640 && y >= 0 && y < 480) n += s.at(x, y) == colour;
  }
  return n;
}

TEST(Pattern, CirclesInThePartnerColour) {
  const struct {
    char key;
    int grid, circles;
  } cases[] = {{'w', 7, 15}, {'W', 15, 7}, {'b', 1, 9}, {'R', 12, 4}, {'y', 6, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Record r = run({ch(c.key), esc});
    const vga::Screen& s = r.shown[1].screen;
    EXPECT_EQ(s.at(0, clearrow), c.grid);
    // Points of the centre circle away from the overlays, and of each corner circle.
    EXPECT_EQ(s.at(320, 22), c.circles);
    EXPECT_EQ(s.at(102, 240), c.circles);
    EXPECT_EQ(s.at(538, 240), c.circles);
    for (auto [cx, cy] : {std::pair{65, 65}, {575, 65}, {65, 415}, {575, 415}}) {
      EXPECT_EQ(ringpixels(s, cx, cy, 55, c.circles), 72) << cx << "," << cy;
      EXPECT_NE(s.at(cx, cy - 57), c.circles);  // just outside the 3-pixel ring
      EXPECT_NE(s.at(cx, cy), c.circles);
    }
  }
}

}  // namespace
}  // namespace programtest
