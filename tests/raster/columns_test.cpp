// Vertical lines are held back and written row by row: the screen must end up exactly as
// if each line had been written on its own, whatever comes between them.
#include <vector>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;
using Bytes = std::vector<std::uint8_t>;

struct ColumnsCase {
  const char* name;
  int first, step;  // x of the first line and the distance to the next
  int thickness;
  std::vector<int> colours;  // taken in turn, line by line
  std::vector<int> tops;     // likewise: lines of other extents end a run
  vga::Viewport viewport;
};

class HeldBackLines : public ::testing::TestWithParam<ColumnsCase> {};

// The same lines on two boards: on one they are held back as they come, on the other each
// is written out before the next is drawn.
TEST_P(HeldBackLines, LandAsIfWrittenOneByOne) {
  const ColumnsCase& c = GetParam();
  Board held, single;
  for (Board* b : {&held, &single}) {
    b->raster.pen.thickness = c.thickness;
    b->raster.pen.viewport = c.viewport;
  }
  int i = 0;
  for (int x = c.first; x < 660; x += c.step, ++i) {
    for (Board* b : {&held, &single}) {
      b->raster.pen.colour = c.colours[i % c.colours.size()];
      b->raster.line(x, c.tops[i % c.tops.size()], x, 470);
      if (i == 7) b->raster.line(0, 100, 639, 100);  // a horizontal line amid the run
      if (b == &single) b->raster.flush();
    }
  }
  EXPECT_TRUE(matches(held.shown(), wholescreen, shifted(single.shown(), 0, 0)));
}

constexpr vga::Viewport fullscreen{};

INSTANTIATE_TEST_SUITE_P(
    Raster, HeldBackLines,
    ::testing::Values(ColumnsCase{"thick_every_pixel", 0, 1, 3, {7}, {0}, fullscreen},
                      ColumnsCase{"thick_grid", 0, 10, 3, {7}, {0}, fullscreen},
                      ColumnsCase{"thin_grid", 0, 10, 1, {12}, {0}, fullscreen},
                      ColumnsCase{"thin_every_pixel", 0, 1, 1, {12}, {0}, fullscreen},
                      ColumnsCase{"thick_two_apart", 3, 2, 3, {4}, {5}, fullscreen},
                      ColumnsCase{"colours_in_turn", 0, 2, 3, {1, 14}, {0}, fullscreen},
                      ColumnsCase{"extents_in_turn", 0, 3, 3, {5}, {0, 50, 50, 20}, fullscreen},
                      ColumnsCase{"black_lines", 1, 4, 3, {0}, {10}, fullscreen},
                      ColumnsCase{"past_the_left_edge", -30, 7, 3, {2}, {0}, fullscreen},
                      ColumnsCase{"clipped_viewport", 0, 5, 3, {3}, {0}, {101, 33, 350, 300, true}},
                      ColumnsCase{
                          "unclipped_viewport", 0, 6, 3, {3, 11}, {0}, {200, 10, 300, 40, false}}),
    casename<ColumnsCase>);

// Held vertical lines a few columns apart, on a screen with a picture under them: every
// extent from one column to past two words, with gaps between the lines, lands exactly where
// the lines are and leaves the pixels between them as they were.
TEST(RasterColumns, NarrowExtentsWithGapsKeepThePixelsBetween) {
  for (int width = 1; width <= 20; ++width) {
    Board held, single;
    for (Board* b : {&held, &single}) {
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) b->screen->at(x, y) = static_cast<std::uint8_t>((x + y) & 15);
      b->raster.pen.colour = 14;
      for (const int x : {5, 5 + width / 3, 5 + width - 1}) {
        b->raster.line(x, 3, x, 30);
        if (b == &single) b->raster.flush();
      }
    }
    EXPECT_TRUE(matches(held.shown(), {0, 0, 39, 39}, shifted(single.shown(), 0, 0)))
        << "extent of " << width << " columns";
  }
}

// A clear is skipped only when the lines after it cover every pixel: a grid of every column
// that leaves out one row at the top or bottom, or one column at either side, still clears it.
TEST(RasterColumns, AClearUnderLinesThatMissOneRowOrColumnStillClearsIt) {
  struct Gap {
    int first, last, top, bottom;  // the columns and rows the lines cover
  };
  for (const Gap g : {Gap{0, 639, 1, 479}, Gap{0, 639, 0, 478}, Gap{1, 639, 0, 479},
                      Gap{0, 638, 0, 479}, Gap{0, 639, 0, 479}}) {
    Board b;
    b.raster.cleardevice();
    b.raster.pen.colour = 6;
    for (int x = g.first; x <= g.last; ++x) b.raster.line(x, g.top, x, g.bottom);
    EXPECT_TRUE(matches(b.shown(), wholescreen,
                        [g](int x, int y) {
                          return x >= g.first && x <= g.last && y >= g.top && y <= g.bottom ? 6 : 0;
                        }))
        << "columns " << g.first << "-" << g.last << ", rows " << g.top << "-" << g.bottom;
  }
}

// Whatever reads or writes the screen next sees the lines drawn before it, in their order.
TEST(RasterColumns, EveryOtherOperationComesAfterThem) {
  Board b;
  b.raster.pen.colour = 2;
  b.raster.line(10, 0, 10, 50);
  Bytes image(vga::Raster::imagesize(9, 0, 11, 0));
  b.raster.getimage(9, 0, 11, 0, image.data());
  EXPECT_EQ((Bytes{image.begin() + 4, image.end()}), (Bytes{untouched, 2, untouched}));

  b.raster.pen.colour = 5;
  b.raster.line(0, 20, 30, 20);  // across it: drawn later, so on top
  b.raster.pen.colour = 2;
  b.raster.line(12, 0, 12, 50);
  plot(b.raster, 12, 30, 6);  // on the second line: drawn later, so on top
  EXPECT_EQ(b.shown().at(10, 20), 5);
  EXPECT_EQ(b.shown().at(12, 20), 2);
  EXPECT_EQ(b.shown().at(12, 30), 6);
  EXPECT_EQ(b.shown().at(12, 31), 2);

  b.raster.line(20, 0, 20, 50);
  b.raster.cleardevice();  // covers the held-back line: none of it may land afterwards
  b.raster.line(40, 0, 40, 479);
  b.raster.pen.colour = 3;
  b.raster.line(0, 7, 639, 7);  // another colour: the clear and the first line come first
  EXPECT_TRUE(matches(b.shown(), wholescreen, [](int x, int y) {
    return y == 7 ? 3 : x == 40 ? 2 : 0;
  }));
  b.raster.cleardevice();
  EXPECT_TRUE(matches(b.shown(), wholescreen, inside(0, wholescreen)));
  b.raster.pen.colour = 4;
  b.raster.line(30, 5, 30, 6);
  EXPECT_TRUE(matches(b.shown(), wholescreen,
                      [](int x, int y) { return x == 30 && y >= 5 && y <= 6 ? 4 : 0; }));
}

}  // namespace
