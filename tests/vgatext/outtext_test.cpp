// Bitmap text on the graphics screen: the 8 x 8 glyphs, in the current colour, clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vga/bitmaptext.h"
#include "platform/vga/fonts.h"
#include "platform/vga/raster.h"

namespace {

constexpr std::uint8_t untouched = 9;

class OutTextTest : public testing::Test {
 protected:
  OutTextTest() { screen->pixels.fill(untouched); }

  // Whether glyph pixel (x, y) of byte is set.
  static bool set(std::uint8_t byte, int x, int y) { return vga::font8x8[byte][y] & (0x80 >> x); }

  std::unique_ptr<vga::Screen> screen = std::make_unique<vga::Screen>();
  vga::Raster raster{*screen};
};

TEST_F(OutTextTest, DrawsEachCellsSetPixelsInTheCurrentColourAndLeavesTheRest) {
  raster.pen.colour = 4;
  outtextxy(raster, 10, 20, "Ab\xDB");
  const std::uint8_t bytes[] = {'A', 'b', 0xDB};
  for (int cell = 0; cell < 3; ++cell)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(screen->at(10 + 8 * cell + x, 20 + y), set(bytes[cell], x, y) ? 4 : untouched)
            << "cell " << cell << " pixel " << x << "," << y;
  // Nothing around the three cells.
  for (int x = 8; x < 44; ++x) {
    EXPECT_EQ(screen->at(x, 19), untouched);
    EXPECT_EQ(screen->at(x, 28), untouched);
  }
  for (int y = 18; y < 30; ++y) {
    EXPECT_EQ(screen->at(9, y), untouched);
    EXPECT_EQ(screen->at(34, y), untouched);
  }
}

TEST_F(OutTextTest, EmptyTextDrawsNothing) {
  outtextxy(raster, 0, 0, "");
  EXPECT_TRUE(std::all_of(screen->pixels.begin(), screen->pixels.end(),
                          [](std::uint8_t p) { return p == untouched; }));
}

// Solid blocks show exactly which pixels the viewport lets through.
TEST_F(OutTextTest, IsPlacedInAndClippedByTheViewport) {
  struct Case {
    int x, y;           // text position in the viewport
    int left, top;      // first pixel drawn, on the screen
    int right, bottom;  // last pixel drawn
  };
  const vga::Viewport viewport{100, 50, 111, 60, true};  // 12 x 11 pixels
  const Case cases[] = {
      {0, 0, 100, 50, 111, 57},    // two cells, the second cut after 4 columns
      {-5, -3, 100, 50, 110, 54},  // off the top-left corner
      {4, 6, 104, 56, 111, 60},    // off the bottom-right corner
      {12, 0, 0, 0, -1, -1},       // wholly to the right: nothing
  };
  for (const Case& c : cases) {
    screen->pixels.fill(untouched);
    raster.pen.viewport = viewport;
    raster.pen.colour = 14;
    outtextxy(raster, c.x, c.y, "\xDB\xDB");
    for (int y = 40; y < 75; ++y)
      for (int x = 90; x < 130; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(screen->at(x, y), inside ? 14 : untouched)
            << "text at " << c.x << "," << c.y << ": pixel " << x << "," << y;
      }
  }
}

// A line cut by the viewport at both ends: every start within a cell of the left edge,
// every length up to ten cells (odd and even runs of whole cells between the cut ones), each
// cell a different glyph, each pixel the font's or untouched.
TEST_F(OutTextTest, ALineCutAtBothEndsKeepsEveryGlyphInPlace) {
  const vga::Viewport viewport{100, 50, 163, 57, true};  // 64 x 8 pixels, eight cells
  const char text[] = "#A%b&C@d*E";
  for (int start = -7; start <= 8; ++start)
    for (std::size_t length = 1; length < sizeof text; ++length) {
      screen->pixels.fill(untouched);
      raster.pen.viewport = viewport;
      raster.pen.colour = 3;
      const std::string part(text, length);
      outtextxy(raster, start, 0, part.c_str());
      for (int y = 48; y < 60; ++y)
        for (int x = 80; x < 190; ++x) {
          const int column = x - viewport.left - start;  // within the text
          const bool shown = x >= viewport.left && x <= viewport.right && y >= viewport.top &&
                             y <= viewport.bottom && column >= 0 &&
                             column < 8 * static_cast<int>(length);
          const bool lit =
              shown && set(static_cast<std::uint8_t>(part[static_cast<std::size_t>(column / 8)]),
                           column % 8, y - viewport.top);
          ASSERT_EQ(screen->at(x, y), lit ? 3 : untouched)
              << "text of " << length << " at " << start << ": pixel " << x << "," << y;
        }
    }
}

}  // namespace
