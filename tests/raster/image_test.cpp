// Images: their size, their layout, and copies that come back exactly where they are put.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "tests/raster/pixels.h"

namespace {

using namespace rastertest;
using rastertest::PrintTo;
using Bytes = std::vector<std::uint8_t>;

struct SizeCase {
  const char* name;
  int left, top, right, bottom;
  // Four header bytes plus one per pixel, held at 0xFFFF once the sum passes 16 bits. The capped
  // value looks the same as a true 65535, which is why `stored` has to be given separately.
  unsigned size;
  bool stored;  // whether getimage stores it: only when its true size fits in 16 bits
};

class ImageSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageSize, DependsOnlyOnWidthAndHeight) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(vga::Raster::imagesize(c.left, c.top, c.right, c.bottom), c.size);
}

// However large the rectangle, getimage writes no more than imagesize says; too large a
// rectangle leaves the buffer as it was.
TEST_P(ImageSize, BoundsWhatGetimageWrites) {
  const SizeCase& c = GetParam();
  // A value no pixel read here can have: the board holds 9 throughout, and pixels off the screen
  // read as 0. The count at the end of the test relies on this.
  constexpr std::uint8_t unwritten = 0xAB;
  Bytes buffer(c.size + 64, unwritten);
  Board b;
  b.raster.getimage(c.left, c.top, c.right, c.bottom, buffer.data());
  for (std::size_t i = c.size; i < buffer.size(); ++i)
    ASSERT_EQ(buffer[i], unwritten) << "byte " << i << " written past the image";
  // Returning here also keeps the int subtractions below from running on all_of_int, where right -
  // left would overflow.
  if (!c.stored) {
    EXPECT_EQ(buffer, Bytes(buffer.size(), unwritten));
    return;
  }
  unsigned width = (c.right > c.left ? c.right - c.left : c.left - c.right) + 1;
  unsigned height = (c.bottom > c.top ? c.bottom - c.top : c.top - c.bottom) + 1;
  EXPECT_EQ(buffer[0] | buffer[1] << 8, width - 1);
  EXPECT_EQ(buffer[2] | buffer[3] << 8, height - 1);
  // Only the 64 guard bytes may still hold the marker, so each byte of the image was written. A
  // new case must avoid a width - 1 or height - 1 with a byte equal to 0xAB, since that header
  // byte would be counted too.
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), unwritten), 64);
}

// Two cases sit either side of the limit: 19 * 3449 + 4 = 65535 still fits, while 65532 * 1 + 4 =
// 65536 does not, yet both report 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Raster, ImageSize,
    ::testing::Values(SizeCase{"one_pixel", 5, 5, 5, 5, 5, true},
                      SizeCase{"colour_bar", 113, 340, 527, 370, 4 + 415 * 31, true},
                      SizeCase{"text_box", 221, 170, 419, 320, 4 + 199 * 151, true},
                      SizeCase{"corners_reversed", 527, 370, 113, 340, 4 + 415 * 31, true},
                      SizeCase{"off_the_screen", -1000, 2000, -586, 2030, 4 + 415 * 31, true},
                      SizeCase{"tall_and_thin", 0, 0, 0, 999, 4 + 1000, true},
                      SizeCase{"largest_that_fits", 0, 0, 18, 3448, 0xFFFF, true},
                      SizeCase{"one_byte_too_many", 0, 0, 65531, 0, 0xFFFF, false},
                      SizeCase{"whole_screen", 0, 0, 639, 479, 0xFFFF, false},
                      SizeCase{"all_of_int", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0xFFFF, false}),
    casename<SizeCase>);

// A board whose every pixel is a random colour.
Board noise(Seeded& random) {
  Board b;
  for (auto& p : b.screen->pixels) p = static_cast<std::uint8_t>(random.upto(16));
  // Moving the board out leaves its screen at the same heap address, so the reference the raster
  // was built with still holds.
  return b;
}

TEST(RasterImage, HoldsAHeaderThenThePixelsRowByRow) {
  Seeded random;
  Board b = noise(random);
  Bytes image(vga::Raster::imagesize(10, 20, 309, 21));
  b.raster.getimage(10, 20, 309, 21, image.data());
  ASSERT_EQ(image.size(), 4u + 300 * 2);
  // Width - 1 is 299 = 0x012B and height - 1 is 1, each stored low byte first. A width over 256
  // makes the second byte count.
  EXPECT_EQ((Bytes{image.begin(), image.begin() + 4}), (Bytes{0x2B, 0x01, 0x01, 0x00}));
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 300; ++column)
      ASSERT_EQ(image[4 + row * 300 + column], b.shown().at(10 + column, 20 + row))
          << "row " << row << " column " << column;
}

// Rows are copied in blocks: every width around the block sizes comes out whole, and
// nothing is written past the image.
TEST(RasterImage, RowsOfEveryWidthAroundTheBlocksAreCopiedExactly) {
  Seeded random;
  Board b = noise(random);
  for (const int width : {1, 2, 15, 16, 17, 31, 33, 47, 63, 64, 65, 79, 80, 81, 127, 129, 200}) {
    const int left = 101, top = 7;
    // The 16 spare bytes hold a value that is no colour, so a block copy running past the last row
    // shows.
    Bytes image(vga::Raster::imagesize(left, top, left + width - 1, top + 2) + 16, 0xEE);
    b.raster.getimage(left, top, left + width - 1, top + 2, image.data());
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < width; ++column)
        ASSERT_EQ(image[4 + static_cast<std::size_t>(row * width + column)],
                  b.shown().at(left + column, top + row))
            << "width " << width << " row " << row << " column " << column;
    EXPECT_EQ((Bytes{image.end() - 16, image.end()}), Bytes(16, 0xEE)) << "width " << width;
  }
}

TEST(RasterImage, ReadsPixelsOffTheScreenAsBackground) {
  Board b;
  Bytes image(vga::Raster::imagesize(-2, -3, 4, 5));
  b.raster.getimage(-2, -3, 4, 5, image.data());
  // The rectangle is 7 by 9, so columns 0 and 1 are x = -2 and -1, and rows 0 to 2 are y = -3 to
  // -1. The board starts at 9, which tells its own pixels from the 0 expected off the screen.
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 7; ++column)
      EXPECT_EQ(image[4 + row * 7 + column], row < 3 || column < 2 ? 0 : untouched)
          << "row " << row << " column " << column;
}

TEST(RasterImage, RoundTripIsExactAndRelativeToTheViewports) {
  Seeded random;
  Board from = noise(random), to;
  from.viewport(50, 60, 400, 300);
  Bytes image(vga::Raster::imagesize(0, 0, 36, 10));
  from.raster.getimage(36, 10, 0, 0, image.data());  // either order of corners
  to.viewport(300, 200, 600, 400);
  to.raster.putimage(0, 0, image.data());
  // The image is 37 by 11, taken at screen (50, 60) and put at (300, 200), hence the offsets 250
  // and 140.
  EXPECT_TRUE(matches(to.shown(), wholescreen, [&](int x, int y) {
    return Window{300, 200, 336, 210}.contains(x, y) ? int{from.shown().at(x - 250, y - 140)}
                                                     : untouched;
  }));
}

// putimage replaces what is under the image, cut to the screen, and to the viewport while
// clipping is on.
struct PutCase {
  const char* name;
  Window viewport;
  bool clip;
  int left, top;
};

class Putimage : public ::testing::TestWithParam<PutCase> {};

TEST_P(Putimage, ReplacesTheVisiblePartOnly) {
  const PutCase& c = GetParam();
  constexpr int width = 40, height = 30;
  Seeded random;
  // Built by hand as 39, 0, 29, 0 and then the pixels, so that putimage is checked without relying
  // on getimage.
  Bytes image{width - 1, 0, height - 1, 0};
  for (int i = 0; i < width * height; ++i)
    image.push_back(static_cast<std::uint8_t>(random.upto(16)));
  const Window& v = c.viewport;
  Board b;
  b.viewport(v.left, v.top, v.right, v.bottom, c.clip);
  b.raster.putimage(c.left, c.top, image.data());
  int x0 = v.left + c.left, y0 = v.top + c.top;
  Window placed{x0, y0, x0 + width - 1, y0 + height - 1};
  EXPECT_TRUE(matches(b.shown(), wholescreen, [&](int x, int y) {
    // `matches` asks only about pixels on the screen, so the cut at its edges needs no term here.
    // In clipped_by_the_viewport the image covers x 95 to 134, y 120 to 149, and what shows is x
    // 100 to 134, y 120 to 130.
    bool shown = placed.contains(x, y) && (!c.clip || v.contains(x, y));
    return shown ? int{image[4 + (y - y0) * width + (x - x0)]} : untouched;
  }));
}

INSTANTIATE_TEST_SUITE_P(
    Raster, Putimage,
    ::testing::Values(PutCase{"whole", wholescreen, true, 300, 200},
                      PutCase{"bottom_right_corner", wholescreen, true, 620, 465},
                      PutCase{"top_left_corner", wholescreen, true, -10, -5},
                      PutCase{"wholly_off_the_screen", wholescreen, true, 640, 0},
                      PutCase{"clipped_by_the_viewport", {100, 100, 150, 130}, true, -5, 20},
                      PutCase{"viewport_unclipped", {100, 100, 150, 130}, false, -5, 20},
                      PutCase{"unclipped_past_the_screen", {600, 450, 639, 479}, false, 10, 10}),
    casename<PutCase>);

}  // namespace
