// Lines: spans for the straight ones, nearest pixels for the sloped ones, three side by side
// when thick, and clipping that never bends a line.
#include <climits>
#include <cstdlib>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;

// Lines drawn without setting pen.colour are expected in this colour, so it must match the pen's
// default.
constexpr int white = 15;

// Horizontal and vertical lines, thin and thick: exactly one filled box of pixels.
struct StraightCase {
  const char* name;
  int x1, y1, x2, y2;
  bool thick;
  // What is left after the cut to the screen: a thick vertical line at x = 0 covers -1 to 1 and
  // expects 0 to 1.
  Window expected;
};

class StraightLine : public ::testing::TestWithParam<StraightCase> {};

TEST_P(StraightLine, FillsExactlyItsBox) {
  const StraightCase& c = GetParam();
  Board b;
  if (c.thick) b.thick();
  b.raster.line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_TRUE(matches(b.shown(), wholescreen, inside(white, c.expected)));
}

// With left past right and top past bottom, `contains` is false everywhere, so `inside` expects an
// untouched screen.
constexpr Window nothing{1, 1, 0, 0};

// A single point counts as horizontal, so thickening it adds pixels above and below: (8, 9) gives
// (8, 8) to (8, 10). At y = -1 a thick line covers rows -2 to 0 and row 0 shows; at y = -2 it
// covers -3 to -1 and nothing does.
INSTANTIATE_TEST_SUITE_P(
    Raster, StraightLine,
    ::testing::Values(
        StraightCase{"horizontal", 10, 20, 30, 20, false, {10, 20, 30, 20}},
        StraightCase{"horizontal_reversed", 30, 20, 10, 20, false, {10, 20, 30, 20}},
        StraightCase{"vertical", 5, 7, 5, 60, false, {5, 7, 5, 60}},
        StraightCase{"vertical_reversed", 5, 60, 5, 7, false, {5, 7, 5, 60}},
        StraightCase{"single_point", 8, 9, 8, 9, false, {8, 9, 8, 9}},
        StraightCase{"past_both_edges", -50, 100, 700, 100, false, {0, 100, 639, 100}},
        StraightCase{"thick_horizontal", 10, 20, 30, 20, true, {10, 19, 30, 21}},
        StraightCase{"thick_vertical", 5, 7, 5, 60, true, {4, 7, 6, 60}},
        StraightCase{"thick_vertical_left_edge", 0, 0, 0, 479, true, {0, 0, 1, 479}},
        StraightCase{"thick_vertical_right_edge", 639, 479, 639, 0, true, {638, 0, 639, 479}},
        StraightCase{"thick_horizontal_top_edge", 0, 0, 639, 0, true, {0, 0, 639, 1}},
        StraightCase{"thick_horizontal_bottom_edge", 0, 479, 639, 479, true, {0, 478, 639, 479}},
        StraightCase{"thick_point_runs_across", 8, 9, 8, 9, true, {8, 8, 8, 10}},
        StraightCase{"thick_just_above_the_screen", 10, -1, 50, -1, true, {10, 0, 50, 0}},
        StraightCase{"thick_wholly_above_the_screen", 10, -2, 50, -2, true, nothing},
        StraightCase{"left_of_the_screen", -1, 0, -1, 479, false, nothing}),
    casename<StraightCase>);

// The pixel nearest to the ideal line for each step along the line's longer axis, halves
// going forward from the end that is first along that axis.
Rule nearest(int x1, int y1, int x2, int y2) {
  // Equal lengths count as across. The swapped call below therefore has a strictly longer x
  // extent, and the recursion stops after one step.
  bool acrossmajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (!acrossmajor) {  // the same rule with the axes swapped
    Rule swapped = nearest(y1, x1, y2, x2);
    return [swapped](int x, int y) { return swapped(y, x); };
  }
  // Both coordinates swap together, so the line is unchanged but is measured from its left end
  // whichever way it was drawn. Without this, ties would round differently for the two directions.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  return [=](int x, int y) {
    if (x < x1 || x > x2) return untouched;
    long long run = x2 - x1, rise = y2 - y1, along = x - x1;
    // For (0, 0) to (4, 2), run is 4 and rise 2. At x = 1 `twice` is 2 * 1 * 2 + 4 = 8, and 8 / 8
    // gives row 1, the tie at 0.5 taken forward; at x = 2 it is 12, and 12 / 8 gives row 1 again.
    // Using abs(rise) keeps the division on non-negative numbers, where truncation rounds down;
    // the sign comes back in the return.
    long long twice = 2 * along * std::abs(rise) + run;  // 2 * run * (offset + 1/2)
    long long offset = twice / (2 * run);
    return y == y1 + (rise < 0 ? -offset : offset) ? white : untouched;
  };
}

struct SlopedCase {
  const char* name;
  // The ends must differ, as `nearest` divides by the length of the longer axis, and both must be
  // on the screen, as a test reads them back with `set`.
  int x1, y1, x2, y2;
};

class SlopedLine : public ::testing::TestWithParam<SlopedCase> {};

TEST_P(SlopedLine, TakesTheNearestPixelOfEachStep) {
  const SlopedCase& c = GetParam();
  Board b;
  b.raster.line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_TRUE(matches(b.shown(), wholescreen, nearest(c.x1, c.y1, c.x2, c.y2)));
  EXPECT_TRUE(b.set(c.x1, c.y1));
  EXPECT_TRUE(b.set(c.x2, c.y2));
}

TEST_P(SlopedLine, IsTheSameDrawnBackwards) {
  const SlopedCase& c = GetParam();
  Board forward, backward;
  forward.raster.line(c.x1, c.y1, c.x2, c.y2);
  backward.raster.line(c.x2, c.y2, c.x1, c.y1);
  // shown() flushes the forward board before its screen is handed over. The rule keeps a reference
  // to that screen, so the board must outlive the comparison.
  EXPECT_TRUE(matches(backward.shown(), wholescreen, shifted(forward.shown(), 0, 0)));
}

// Thick: the thin line and a copy of it on each side, across its direction.
TEST_P(SlopedLine, ThickIsThreeThinLinesSideBySide) {
  const SlopedCase& c = GetParam();
  Board thin, thick;
  thick.thick();
  thin.raster.line(c.x1, c.y1, c.x2, c.y2);
  thick.raster.line(c.x1, c.y1, c.x2, c.y2);
  bool across = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
  // The neighbours asked for may be off the screen, as with y - 1 at row 0. They are refused here
  // before `set` would read a pixel there.
  auto onthin = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < vga::screenwidth && y < vga::screenheight && thin.set(x, y);
  };
  EXPECT_TRUE(matches(thick.shown(), wholescreen, paint(white, [&](int x, int y) {
                        return across ? onthin(x, y - 1) || onthin(x, y) || onthin(x, y + 1)
                                      : onthin(x - 1, y) || onthin(x, y) || onthin(x + 1, y);
                      })));
}

// almost_flat has a run of 637 and moves by one row: 2 * along + 637 first reaches 1274 at along =
// 319, so row 201 starts at x = 320.
INSTANTIATE_TEST_SUITE_P(Raster, SlopedLine,
                         ::testing::Values(SlopedCase{"shallow_down_right", 10, 10, 60, 23},
                                           SlopedCase{"shallow_up_right", 10, 40, 90, 3},
                                           SlopedCase{"steep_down_left", 70, 5, 52, 90},
                                           SlopedCase{"steep_up_right", 20, 300, 31, 210},
                                           SlopedCase{"diagonal", 100, 100, 150, 150},
                                           SlopedCase{"anti_diagonal", 150, 100, 100, 150},
                                           SlopedCase{"one_step", 5, 5, 6, 6},
                                           SlopedCase{"screen_diagonal", 0, 0, 639, 479},
                                           SlopedCase{"screen_anti_diagonal", 639, 0, 0, 479},
                                           SlopedCase{"almost_flat", 1, 200, 638, 201},
                                           SlopedCase{"almost_upright", 300, 1, 302, 478}),
                         casename<SlopedCase>);

// A half-way tie, pinned: the pixel goes forward, whichever end the line starts from.
TEST(RasterLine, HalfwayTiesGoForward) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "drawn from the right" : "drawn from the left");
    Board b;
    b.raster.cleardevice();
    // Turns the starting colour into 0, which `ascii` prints as '.'; otherwise the background of
    // the picture would be 9s.
    if (reversed) {
      b.raster.line(4, 2, 0, 0);
    } else {
      b.raster.line(0, 0, 4, 2);
    }
    // Columns 1 and 3 are the ties, at heights 0.5 and 1.5, and land in rows 1 and 2. The window
    // reaches one column and one row past the line to show that nothing spills over.
    EXPECT_EQ(ascii(b.shown(), {0, 0, 5, 3}),
              "F.....\n"
              ".FF...\n"
              "...FF.\n"
              "......\n");
  }
}

// Clipping cuts a line but keeps every pixel it has where it shows: the same line drawn
// with no clipping, seen through the window, is what must appear.
struct ClippedCase {
  const char* name;
  int x1, y1, x2, y2;
  bool thick;
  Window viewport;
};

class ClippedLine : public ::testing::TestWithParam<ClippedCase> {};

TEST_P(ClippedLine, ShowsTheUnclippedLineThroughTheViewport) {
  const ClippedCase& c = GetParam();
  const Window& v = c.viewport;
  Board whole, clipped;
  clipped.viewport(v.left, v.top, v.right, v.bottom);
  if (c.thick) {
    whole.thick();
    clipped.thick();
  }
  whole.raster.line(c.x1, c.y1, c.x2, c.y2);
  // The table holds screen coordinates, while `line` takes them relative to the viewport. In
  // shallow_through the start (3, 17) becomes (-197, -83), so both boards draw the same line on
  // the screen.
  clipped.raster.line(c.x1 - v.left, c.y1 - v.top, c.x2 - v.left, c.y2 - v.top);
  EXPECT_TRUE(matches(clipped.shown(), wholescreen, [&](int x, int y) {
    return v.contains(x, y) ? int{whole.shown().at(x, y)} : untouched;
  }));
}

// In thick_along_the_edge the line covers rows 99 to 101, and only 100 and 101 show. The one-pixel
// viewport sits on its line: at x = 200 the ideal height is about 149.92, which rounds to 150.
INSTANTIATE_TEST_SUITE_P(
    Raster, ClippedLine,
    ::testing::Values(
        ClippedCase{"shallow_through", 3, 17, 620, 300, false, {200, 100, 331, 250}},
        ClippedCase{"steep_through", 250, 2, 290, 470, false, {260, 50, 280, 400}},
        ClippedCase{"ends_inside_and_outside", 210, 120, 500, 131, false, {200, 100, 331, 250}},
        ClippedCase{"misses_the_viewport", 0, 0, 100, 300, false, {200, 100, 331, 250}},
        ClippedCase{"thick_shallow", 3, 17, 620, 300, true, {200, 100, 331, 250}},
        ClippedCase{"thick_steep", 250, 2, 290, 470, true, {260, 50, 280, 400}},
        ClippedCase{"thick_along_the_edge", 100, 100, 400, 100, true, {200, 100, 331, 250}},
        ClippedCase{"one_pixel_viewport", 0, 0, 639, 479, false, {200, 150, 200, 150}}),
    casename<ClippedCase>);

// Cut by the screen edge: the same as the line moved wholly onto the screen.
struct OffscreenCase {
  const char* name;
  int x1, y1, x2, y2;
  int dx, dy;  // moves the line wholly onto the screen
};

class OffscreenLine : public ::testing::TestWithParam<OffscreenCase> {};

TEST_P(OffscreenLine, ShowsThePartOnTheScreen) {
  const OffscreenCase& c = GetParam();
  for (bool thick : {false, true}) {
    SCOPED_TRACE(thick ? "thick" : "thin");
    Board cut, whole;
    if (thick) {
      cut.thick();
      whole.thick();
    }
    cut.raster.line(c.x1, c.y1, c.x2, c.y2);
    whole.raster.line(c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy);
    // In from_above_left the thin line enters the screen at (0, 42), which is compared with (101,
    // 73) on the other board.
    EXPECT_TRUE(matches(cut.shown(), wholescreen, shifted(whole.shown(), c.dx, c.dy)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, OffscreenLine,
    ::testing::Values(OffscreenCase{"from_above_left", -100, -30, 500, 400, 101, 31},
                      OffscreenCase{"past_the_bottom_right", 300, 200, 700, 530, -61, -51},
                      OffscreenCase{"steep_off_the_top", 40, -200, 90, 250, 0, 201},
                      OffscreenCase{"shallow_off_the_right", 400, 10, 900, 60, -261, 0}),
    casename<OffscreenCase>);

// Coordinates at the ends of int: the walk must start from the exact point where the line
// enters the screen, without overflowing or stepping through billions of pixels.
struct HugeCase {
  const char* name;
  int x1, y1, x2, y2;
  bool thick;
  // Given as a predicate on the visible pixels, since `nearest` subtracts the ends as int and
  // INT_MAX - INT_MIN does not fit.
  std::function<bool(int, int)> expected;
};

class HugeLine : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeLine, LandsOnTheExactPixels) {
  const HugeCase& c = GetParam();
  Board b;
  if (c.thick) b.thick();
  b.raster.line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_TRUE(matches(b.shown(), wholescreen, paint(white, c.expected)));
}

// far_away starts at y = INT_MAX, so the lower side of the thick line would lie at INT_MAX + 1;
// its empty expectation catches a coordinate that wraps round onto the screen.
INSTANTIATE_TEST_SUITE_P(
    Raster, HugeLine,
    ::testing::Values(HugeCase{"diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, false,
                               [](int x, int y) { return x == y; }},
                      HugeCase{"thick_diagonal_widens_up_and_down", INT_MIN, INT_MIN, INT_MAX,
                               INT_MAX, true, [](int x, int y) { return std::abs(x - y) <= 1; }},
                      // Half way between rows 240 and 241 lies between x = -1 and x = 0.
                      HugeCase{"almost_flat", INT_MIN, 240, INT_MAX, 241, false,
                               [](int, int y) { return y == 241; }},
                      HugeCase{"almost_flat_reversed", INT_MAX, 241, INT_MIN, 240, false,
                               [](int, int y) { return y == 241; }},
                      HugeCase{"almost_upright", 300, INT_MIN, 301, INT_MAX, false,
                               [](int x, int) { return x == 301; }},
                      HugeCase{"horizontal", INT_MAX, 5, INT_MIN, 5, true,
                               [](int, int y) { return y >= 4 && y <= 6; }},
                      HugeCase{"far_away", INT_MIN, INT_MAX, INT_MAX, INT_MAX - 7, true,
                               [](int, int) { return false; }}),
    casename<HugeCase>);

TEST(RasterLine, UsesTheCurrentColourAndTheViewportOrigin) {
  Board b;
  b.raster.pen.colour = 4;
  b.viewport(100, 50, 300, 200, false);
  b.raster.line(-10, 0, 10, 0);
  // With the origin at (100, 50), x from -10 to 10 becomes 90 to 110. Clipping is off, so the
  // pixels left of x = 100 are drawn too.
  EXPECT_TRUE(matches(b.shown(), wholescreen, inside(4, {90, 50, 110, 50})));
}

}  // namespace
