// Reset, the two clears and single pixels: what each touches and what it leaves alone.
#include <array>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;

TEST(RasterState, ResetRestoresTheDefaultsAndBlanksTheScreen) {
  Board b;
  // A reference, so the checks after the reset read the board's live pen and not the values stored
  // here.
  vga::Pen& s = b.raster.pen;
  // Every value differs from the default expected below, so a field that reset skipped fails its
  // check.
  s = {3, 3, 0, 6, {10, 20, 30, 40, false}};
  b.raster.reset();
  EXPECT_EQ(s.colour, 15);
  EXPECT_EQ(s.thickness, 1);
  EXPECT_EQ(s.fillstyle, 1);
  EXPECT_EQ(s.fillcolour, 15);
  EXPECT_EQ(s.viewport.left, 0);
  EXPECT_EQ(s.viewport.top, 0);
  EXPECT_EQ(s.viewport.right, 639);
  EXPECT_EQ(s.viewport.bottom, 479);
  EXPECT_TRUE(s.viewport.clip);
  EXPECT_TRUE(matches(b.shown(), wholescreen, [](int, int) { return 0; }));
}

TEST(RasterState, CleardeviceBlanksTheWholeScreenAndKeepsTheViewport) {
  Board b;
  // A viewport smaller than the screen: a clear confined to it would leave the pixels around it
  // and fail.
  b.viewport(100, 50, 200, 80);
  b.raster.cleardevice();
  EXPECT_TRUE(matches(b.shown(), wholescreen, [](int, int) { return 0; }));
  const vga::Viewport& v = b.raster.pen.viewport;
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{v.left, v.top, v.right, v.bottom}), (std::array{100, 50, 200, 80}));
}

TEST(RasterState, ClearviewportBlanksTheViewportOnlyWithOrWithoutClipping) {
  for (bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "clipping on" : "clipping off");
    // A fresh board each time round, so the second clear cannot pass on what the first one left.
    Board b;
    b.viewport(100, 50, 200, 80, clip);
    b.raster.clearviewport();
    EXPECT_TRUE(matches(b.shown(), wholescreen, inside(0, {100, 50, 200, 80})));
  }
}

struct PlotCase {
  const char* name;
  int x, y;
  bool clip;
  // With -1, -1 no screen pixel matches, so the test then demands an unchanged screen.
  int screenx, screeny;  // where it lands; off the screen when it must not show
};

class Plot : public ::testing::TestWithParam<PlotCase> {};

TEST_P(Plot, LandsRelativeToTheViewportOrNowhere) {
  const PlotCase& c = GetParam();
  Board b;
  // Right and bottom are inclusive: 100 to 199 is 100 columns, so x = 99 lands on 199 and x = 100
  // is the first outside.
  b.viewport(100, 50, 199, 99, c.clip);
  plot(b.raster, c.x, c.y, 0);
  EXPECT_TRUE(matches(b.shown(), wholescreen,
                      paint(0, [&](int x, int y) { return x == c.screenx && y == c.screeny; })));
}

// Unclipped points may leave the viewport but not the screen: y = -50 lands on row 0, while x =
// -101 gives column -1 and must draw nothing.
INSTANTIATE_TEST_SUITE_P(Raster, Plot,
                         ::testing::Values(PlotCase{"origin", 0, 0, true, 100, 50},
                                           PlotCase{"far_corner", 99, 49, true, 199, 99},
                                           PlotCase{"right_of_the_viewport", 100, 0, true, -1, -1},
                                           PlotCase{"above_the_viewport", 0, -1, true, -1, -1},
                                           PlotCase{"unclipped_right", 100, 0, false, 200, 50},
                                           PlotCase{"unclipped_above", 3, -50, false, 103, 0},
                                           PlotCase{"unclipped_off_screen", -101, 0, false, -1,
                                                    -1}),
                         casename<PlotCase>);

}  // namespace
