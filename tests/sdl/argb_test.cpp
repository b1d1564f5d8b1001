// The pixels the display gets: every colour number as its VGA colour in ARGB8888, written
// row by row at the texture's pitch. The expected values are written out here, not taken
// from the palette, so that a channel in the wrong byte shows.
#include "platform/sdl/argb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Colour {
  std::uint8_t number;
  std::uint32_t argb;
};

constexpr Colour colours[] = {
    {0, 0xFF000000},
    {1, 0xFF0000AA},
    {2, 0xFF00AA00},
    {3, 0xFF00AAAA},
    {4, 0xFFAA0000},
    {5, 0xFFAA00AA},
    {6, 0xFFAA5500},
    {7, 0xFFAAAAAA},
    {8, 0xFF555555},
    {9, 0xFF5555FF},
    {10, 0xFF55FF55},
    {11, 0xFF55FFFF},
    {12, 0xFFFF5555},
    {13, 0xFFFF55FF},
    {14, 0xFFFFFF55},
    {15, 0xFFFFFFFF},
    // Only the low four bits count: nothing outside the sixteen colours is read.
    {0x1E, 0xFFFFFF55},
    {0xF1, 0xFF0000AA},
    {0xFF, 0xFFFFFFFF},
};

// The cases laid out row after row in a picture 5 wide, odd so that a row ends in a single
// pixel; the texture's rows 3 pixels wider than the picture's, those pixels never written.
TEST(ToArgb, EachColourNumberItsPaletteColourAtThePitch) {
  constexpr int width = 5, pitchpixels = width + 3;
  constexpr int count = sizeof colours / sizeof colours[0];
  constexpr int height = (count + width - 1) / width;
  std::vector<std::uint8_t> picture(width * height, 0);
  for (int i = 0; i < count; ++i) picture[i] = colours[i].number;
  constexpr std::uint32_t untouched = 0x12345678;
  std::vector<std::uint32_t> texture(pitchpixels * height, untouched);

  sdl::to_argb(picture.data(), width, height, texture.data(), pitchpixels * 4);

  for (int i = 0; i < width * height; ++i) {
    const int x = i % width, y = i / width;
    const std::uint32_t want = i < count ? colours[i].argb : 0xFF000000;  // unused: colour 0
    EXPECT_EQ(texture[y * pitchpixels + x], want)
        << "colour number " << int{picture[i]} << " at (" << x << ", " << y << ")";
  }
  for (int y = 0; y < height; ++y)
    for (int x = width; x < pitchpixels; ++x)
      EXPECT_EQ(texture[y * pitchpixels + x], untouched)
          << "past the row at (" << x << ", " << y << ")";
}

}  // namespace
