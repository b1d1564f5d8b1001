// Bars and rectangles: inclusive corners, either order of corners, clipping, and the
// thick outline that sticks out on both sides of the rectangle's edge.
#include <algorithm>
#include <cstdlib>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;

struct BarCase {
  const char* name;
  int left, top, right, bottom;
  Window viewport;
  bool clip;
  int fillstyle;
  Window expected;  // in screen coordinates
  int colour;
};

class Bar : public ::testing::TestWithParam<BarCase> {};

TEST_P(Bar, FillsItsRectangleOnly) {
  const BarCase& c = GetParam();
  Board b;
  b.viewport(c.viewport.left, c.viewport.top, c.viewport.right, c.viewport.bottom, c.clip);
  b.raster.pen.fillstyle = c.fillstyle;
  b.raster.pen.fillcolour = 13;
  b.raster.pen.colour = 2;  // the drawing colour plays no part
  b.raster.bar(c.left, c.top, c.right, c.bottom);
  EXPECT_TRUE(matches(b.shown(), wholescreen, inside(c.colour, c.expected)));
}

// Rows are written as a few overlapping stores chosen by width: every width up to past
// the widest of those fills its columns exactly, with nothing on either side.
TEST(RasterBar, EveryWidthFillsItsColumnsExactly) {
  for (int width = 1; width <= 40; ++width) {
    Board b;
    b.raster.pen.fillcolour = 6;
    b.raster.bar(21, 5, 21 + width - 1, 6);
    EXPECT_TRUE(matches(b.shown(), {0, 0, 80, 10}, inside(6, {21, 5, 21 + width - 1, 6})))
        << "width " << width;
  }
}

constexpr int solid = 1, empty = 0;
constexpr Window fullscreen = wholescreen;
constexpr Window box{100, 100, 199, 149};

INSTANTIATE_TEST_SUITE_P(
    Raster, Bar,
    ::testing::Values(
        BarCase{"lopsided", 10, 20, 50, 25, fullscreen, true, solid, {10, 20, 50, 25}, 13},
        BarCase{"corners_reversed", 50, 25, 10, 20, fullscreen, true, solid, {10, 20, 50, 25}, 13},
        BarCase{"one_pixel", 7, 3, 7, 3, fullscreen, true, solid, {7, 3, 7, 3}, 13},
        BarCase{"past_the_screen", -10, -10, 700, 5, fullscreen, true, solid, {0, 0, 639, 5}, 13},
        BarCase{"empty_fill_is_background",
                10,
                20,
                50,
                25,
                fullscreen,
                true,
                empty,
                {10, 20, 50, 25},
                0},
        BarCase{"viewport_relative_and_clipped",
                -5,
                10,
                300,
                20,
                box,
                true,
                solid,
                {100, 110, 199, 120},
                13},
        BarCase{"viewport_relative_unclipped",
                -5,
                10,
                300,
                20,
                box,
                false,
                solid,
                {95, 110, 400, 120},
                13},
        BarCase{"outside_the_viewport", 200, 0, 210, 10, box, true, solid, {1, 1, 0, 0}, 13}),
    casename<BarCase>);

struct RectangleCase {
  const char* name;
  int left, top, right, bottom;  // drawn as given; checked with the corners in order
};

class Rectangle : public ::testing::TestWithParam<RectangleCase> {};

Window ordered(const RectangleCase& c) {
  return {std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
          std::max(c.top, c.bottom)};
}

TEST_P(Rectangle, ThinOutlineIsTheEdgePixels) {
  const RectangleCase& c = GetParam();
  Window r = ordered(c);
  Board b;
  b.raster.pen.colour = 5;
  b.raster.rectangle(c.left, c.top, c.right, c.bottom);
  EXPECT_TRUE(matches(b.shown(), wholescreen, paint(5, [r](int x, int y) {
                        return r.contains(x, y) &&
                               (x == r.left || x == r.right || y == r.top || y == r.bottom);
                      })));
}

// Each side is a 3-pixel line, so the outline covers one pixel either side of the edge; the
// outer corner pixels stay clear, as no side reaches them.
TEST_P(Rectangle, ThickOutlineStraddlesTheEdge) {
  const RectangleCase& c = GetParam();
  Window r = ordered(c);
  Board b;
  b.thick();
  b.raster.pen.colour = 5;
  b.raster.rectangle(c.left, c.top, c.right, c.bottom);
  EXPECT_TRUE(matches(b.shown(), wholescreen, paint(5, [r](int x, int y) {
                        bool across = x >= r.left && x <= r.right &&
                                      (std::abs(y - r.top) <= 1 || std::abs(y - r.bottom) <= 1);
                        bool down = y >= r.top && y <= r.bottom &&
                                    (std::abs(x - r.left) <= 1 || std::abs(x - r.right) <= 1);
                        return across || down;
                      })));
  if (r.left > 0 && r.top > 0) {
    EXPECT_FALSE(b.set(r.left - 1, r.top - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Raster, Rectangle,
                         ::testing::Values(RectangleCase{"lopsided", 10, 20, 60, 25},
                                           RectangleCase{"corners_reversed", 60, 25, 10, 20},
                                           RectangleCase{"swatch", 113, 340, 137, 370},
                                           RectangleCase{"one_column", 30, 10, 30, 40},
                                           RectangleCase{"screen_border", 0, 0, 639, 479}),
                         casename<RectangleCase>);

// Degenerate ones too: a one-pixel rectangle is four one-pixel lines, so a thick one is the
// three pixels of a thick point.
TEST(RasterRectangle, IsItsFourSidesDrawnAsLines) {
  for (Window r : {Window{30, 10, 30, 10}, Window{30, 10, 31, 10}, Window{5, 6, 40, 7}}) {
    for (bool thick : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (thick ? "thick " : "thin ") << r.left << ", " << r.top
                                        << ", " << r.right << ", " << r.bottom);
      Board rectangle, sides;
      if (thick) {
        rectangle.thick();
        sides.thick();
      }
      rectangle.raster.rectangle(r.left, r.top, r.right, r.bottom);
      sides.raster.line(r.left, r.top, r.right, r.top);
      sides.raster.line(r.left, r.bottom, r.right, r.bottom);
      sides.raster.line(r.left, r.top, r.left, r.bottom);
      sides.raster.line(r.right, r.top, r.right, r.bottom);
      EXPECT_TRUE(matches(rectangle.shown(), wholescreen, shifted(sides.shown(), 0, 0)));
    }
  }
}

TEST(RasterRectangle, ClipsToTheViewportLikeItsSides) {
  const Window v{50, 40, 120, 90};
  for (bool thick : {false, true}) {
    SCOPED_TRACE(thick ? "thick" : "thin");
    Board whole, clipped;
    clipped.viewport(v.left, v.top, v.right, v.bottom);
    if (thick) {
      whole.thick();
      clipped.thick();
    }
    whole.raster.rectangle(30, 60, 100, 200);
    clipped.raster.rectangle(30 - v.left, 60 - v.top, 100 - v.left, 200 - v.top);
    EXPECT_TRUE(matches(clipped.shown(), wholescreen, [&](int x, int y) {
      return v.contains(x, y) ? int{whole.shown().at(x, y)} : untouched;
    }));
  }
}

}  // namespace
