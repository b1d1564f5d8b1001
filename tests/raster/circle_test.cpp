// Circles: round, symmetric, one pixel thick or a gap-free ring of three, clipped like
// everything else, and cheap however large.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;

constexpr int white = 15;

long long square(long long v) {
  return v * v;
}

std::string picture(int cx, int cy, int r, bool thick) {
  Board b;
  b.raster.cleardevice();
  if (thick) b.thick();
  b.raster.circle(cx, cy, r);
  int reach = r + (thick ? 2 : 1);
  return ascii(b.shown(), {cx - reach, cy - reach, cx + reach, cy + reach});
}

TEST(RasterCircle, SmallCirclesArePinned) {
  EXPECT_EQ(picture(10, 10, 0, false),
            "...\n"
            ".F.\n"
            "...\n");
  EXPECT_EQ(picture(10, 10, 1, false),
            ".....\n"
            "..F..\n"
            ".F.F.\n"
            "..F..\n"
            ".....\n");
  EXPECT_EQ(picture(10, 10, 3, false),
            ".........\n"
            "...FFF...\n"
            "..F...F..\n"
            ".F.....F.\n"
            ".F.....F.\n"
            ".F.....F.\n"
            "..F...F..\n"
            "...FFF...\n"
            ".........\n");
  EXPECT_EQ(picture(10, 10, 0, true),
            ".....\n"
            ".FFF.\n"
            ".FFF.\n"
            ".FFF.\n"
            ".....\n");
  EXPECT_EQ(picture(10, 10, 1, true),
            ".......\n"
            "..FFF..\n"
            ".FFFFF.\n"
            ".FFFFF.\n"
            ".FFFFF.\n"
            "..FFF..\n"
            ".......\n");
}

TEST(RasterCircle, NegativeRadiusDrawsNothing) {
  for (bool thick : {false, true}) {
    Board b;
    if (thick) b.thick();
    b.raster.circle(100, 100, -1);
    EXPECT_TRUE(matches(b.shown(), wholescreen, paint(white, [](int, int) { return false; })));
  }
}

struct CircleCase {
  const char* name;
  int cx, cy, r;
};

class ThinCircle : public ::testing::TestWithParam<CircleCase> {};

// Round and 1 pixel thin: every pixel within half a pixel or so of the true circle (the
// midpoint rule keeps |x^2 + y^2 - r^2| <= r), the four extremes reached, the eight-fold
// symmetry of a circle, and one pixel per column on the arc above the centre.
TEST_P(ThinCircle, IsRoundSymmetricAndThin) {
  const CircleCase& c = GetParam();
  Board b;
  b.raster.circle(c.cx, c.cy, c.r);
  EXPECT_TRUE(matches(b.shown(), wholescreen, [&](int x, int y) {
    bool near = std::llabs(square(x - c.cx) + square(y - c.cy) - square(c.r)) <= c.r;
    return b.set(x, y) && !near ? -1 : int{b.shown().at(x, y)};  // -1: a stray pixel
  }));
  for (auto [x, y] :
       {std::pair{c.cx - c.r, c.cy}, {c.cx + c.r, c.cy}, {c.cx, c.cy - c.r}, {c.cx, c.cy + c.r}})
    EXPECT_TRUE(b.set(x, y)) << "extreme (" << x << ", " << y << ")";
  Window box{c.cx - c.r, c.cy - c.r, c.cx + c.r, c.cy + c.r};
  EXPECT_TRUE(matches(b.shown(), box, [&](int x, int y) {
    int a = x - c.cx, d = y - c.cy;
    bool mirrored =
        b.set(c.cx - a, c.cy + d) && b.set(c.cx + a, c.cy - d) && b.set(c.cx + d, c.cy + a);
    bool any = b.set(c.cx - a, c.cy + d) || b.set(c.cx + a, c.cy - d) || b.set(c.cx + d, c.cy + a);
    return mirrored ? white : any ? -1 : untouched;  // -1: seen in one mirror, not another
  }));
  for (int a = 0; 2 * a * a <= c.r * c.r; ++a) {
    int count = 0;
    for (int d = a; d <= c.r; ++d) count += b.set(c.cx + a, c.cy - d);
    EXPECT_EQ(count, 1) << "column " << c.cx + a << "\n"
                        << ascii(b.shown(),
                                 {c.cx + a - 8, c.cy - c.r - 1, c.cx + a + 8, c.cy - c.r + 12});
  }
}

INSTANTIATE_TEST_SUITE_P(Raster, ThinCircle,
                         ::testing::Values(CircleCase{"r2", 10, 20, 2},
                                           CircleCase{"r10", 40, 400, 10},
                                           CircleCase{"corner_r55", 575, 65, 55},
                                           CircleCase{"r100", 200, 300, 100},
                                           CircleCase{"centre_r218", 320, 240, 218},
                                           CircleCase{"screen_high_r239", 400, 240, 239}),
                         casename<CircleCase>);

class ThickCircle : public ::testing::TestWithParam<CircleCase> {};

// A thick circle is the thin circles of radius r - 1, r and r + 1 with nothing missing
// between them: every pixel whose distance from the centre rounds to one of those radii,
// and no pixel that is neither that nor on one of the three thin circles.
TEST_P(ThickCircle, IsAGapFreeRingAroundTheThreeThinCircles) {
  const CircleCase& c = GetParam();
  Board thick, inner, middle, outer;
  thick.thick().raster.circle(c.cx, c.cy, c.r);
  inner.raster.circle(c.cx, c.cy, c.r - 1);
  middle.raster.circle(c.cx, c.cy, c.r);
  outer.raster.circle(c.cx, c.cy, c.r + 1);
  EXPECT_TRUE(matches(thick.shown(), wholescreen, paint(white, [&](int x, int y) {
                        long long twice = 4 * (square(x - c.cx) + square(y - c.cy));
                        bool banded = twice < square(2 * c.r + 3) &&
                                      (2 * c.r - 3 <= 0 || twice >= square(2 * c.r - 3));
                        return banded || inner.set(x, y) || middle.set(x, y) || outer.set(x, y);
                      })));
  // Diagonal holes are where three thin rings fall short; the band above leaves none.
  for (int k = 0; k <= c.r; ++k) {
    int x = c.cx + k, y = c.cy - k;
    if (std::abs(std::hypot(k, k) - c.r) <= 1.0) {
      EXPECT_TRUE(thick.set(x, y)) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Raster, ThickCircle,
                         ::testing::Values(CircleCase{"r1", 10, 20, 1}, CircleCase{"r2", 30, 20, 2},
                                           CircleCase{"r5", 40, 400, 5},
                                           CircleCase{"corner_r55", 65, 415, 55},
                                           CircleCase{"r100", 200, 300, 100},
                                           CircleCase{"centre_r218", 320, 240, 218}),
                         casename<CircleCase>);

// Three thin circles alone do leave holes: the ring must be more than their union.
TEST(RasterCircle, ThickRingFillsWhatThreeThinCirclesMiss) {
  Board thick, thin;
  thick.thick().raster.circle(320, 240, 218);
  for (int r : {217, 218, 219}) thin.raster.circle(320, 240, r);
  int holes = 0;
  for (int y = 0; y < vga::screenheight; ++y)
    for (int x = 0; x < vga::screenwidth; ++x) holes += thick.set(x, y) && !thin.set(x, y);
  EXPECT_GT(holes, 0);
}

// Clipped by the screen: the same as the circle moved wholly onto it; by a viewport: the
// unclipped circle seen through it.
struct ClippedCircleCase {
  const char* name;
  int cx, cy, r;
  int dx, dy;       // moves the circle wholly onto the screen
  Window viewport;  // clips the circle drawn in place
};

class ClippedCircle : public ::testing::TestWithParam<ClippedCircleCase> {};

TEST_P(ClippedCircle, ShowsTheVisiblePartOnly) {
  const ClippedCircleCase& c = GetParam();
  const Window& v = c.viewport;
  for (bool thick : {false, true}) {
    SCOPED_TRACE(thick ? "thick" : "thin");
    Board cut, whole, clipped;
    clipped.viewport(v.left, v.top, v.right, v.bottom);
    if (thick) {
      cut.thick();
      whole.thick();
      clipped.thick();
    }
    cut.raster.circle(c.cx, c.cy, c.r);
    whole.raster.circle(c.cx + c.dx, c.cy + c.dy, c.r);
    clipped.raster.circle(c.cx - v.left, c.cy - v.top, c.r);
    EXPECT_TRUE(matches(cut.shown(), wholescreen, shifted(whole.shown(), c.dx, c.dy)));
    EXPECT_TRUE(matches(clipped.shown(), wholescreen, [&](int x, int y) {
      return v.contains(x, y) ? int{cut.shown().at(x, y)} : untouched;
    }));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, ClippedCircle,
    ::testing::Values(
        ClippedCircleCase{"top_left_corner", 5, 7, 30, 300, 200, {0, 0, 20, 15}},
        ClippedCircleCase{"centre_off_the_left", -20, 240, 50, 100, 0, {0, 200, 25, 260}},
        ClippedCircleCase{"bottom_right_corner", 630, 470, 40, -300, -200, {600, 440, 639, 479}},
        ClippedCircleCase{"viewport_cut_at_its_corners", 320, 240, 100, 0, 0, {240, 160, 400, 320}},
        ClippedCircleCase{"viewport_across_the_rim", 320, 240, 100, 0, 0, {400, 180, 430, 300}}),
    casename<ClippedCircleCase>);

// Radii near the limit of int: only the arc that shows is walked, from its exact state.
struct HugeCircleCase {
  const char* name;
  int cx, cy, r;
  bool thick;
  std::function<bool(int, int)> expected;
};

class HugeCircle : public ::testing::TestWithParam<HugeCircleCase> {};

TEST_P(HugeCircle, LandsOnTheExactPixels) {
  const HugeCircleCase& c = GetParam();
  Board b;
  if (c.thick) b.thick();
  b.raster.circle(c.cx, c.cy, c.r);
  EXPECT_TRUE(matches(b.shown(), wholescreen, paint(white, c.expected)));
}

// The arcs bend by far less than half a pixel across the screen.
INSTANTIATE_TEST_SUITE_P(
    Raster, HugeCircle,
    ::testing::Values(HugeCircleCase{"top_arc", 320, INT_MAX, INT_MAX - 240, false,
                                     [](int, int y) { return y == 240; }},
                      HugeCircleCase{"thick_top_arc", 320, INT_MAX, INT_MAX - 240, true,
                                     [](int, int y) { return y >= 239 && y <= 241; }},
                      HugeCircleCase{"right_arc", INT_MIN + 1000, 240, 2147482748, false,
                                     [](int x, int) { return x == 100; }},
                      HugeCircleCase{"thick_right_arc", INT_MIN + 1000, 240, 2147482748, true,
                                     [](int x, int) { return x >= 99 && x <= 101; }},
                      HugeCircleCase{"around_the_screen", 320, 240, INT_MAX, false,
                                     [](int, int) { return false; }},
                      HugeCircleCase{"thick_around_the_screen", 320, 240, INT_MAX, true,
                                     [](int, int) { return false; }}),
    casename<HugeCircleCase>);

TEST(RasterCircle, UsesTheCurrentColourAndTheViewportOrigin) {
  Board b;
  b.raster.pen.colour = 6;
  b.viewport(100, 50, 300, 200, false);
  b.raster.circle(0, 0, 0);
  b.raster.circle(300, 10, 0);  // past the viewport, with clipping off
  EXPECT_TRUE(matches(b.shown(), wholescreen, paint(6, [](int x, int y) {
                        return (x == 100 && y == 50) || (x == 400 && y == 60);
                      })));
}

}  // namespace
