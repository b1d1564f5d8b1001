// Colour numbers scaled into 32-bit pixels: each one a square of its own pixel value, only
// the part asked for, nothing written outside it. A lopsided picture and part, so that a
// swapped axis or an offset by one shows.
#include "platform/vga/scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int width = 7, height = 4;
constexpr std::uint32_t untouched = 0xDEADBEEF;

// A value no two colour numbers share, with every byte in play.
std::array<std::uint32_t, 16> colours() {
  std::array<std::uint32_t, 16> c{};
  for (std::uint32_t i = 0; i < 16; ++i) c[i] = 0x01020304u * (i + 1) ^ 0x80000000u;
  return c;
}

class Scaled : public ::testing::TestWithParam<int> {};

TEST_P(Scaled, DrawsThePartAsSquaresAndNothingElse) {
  const int scale = GetParam();
  std::vector<std::uint8_t> picture(width * height);
  for (int i = 0; i < width * height; ++i) picture[i] = static_cast<std::uint8_t>(i * 5 + 16);
  const vga::Area part{1, 2, 5, 2};  // odd width: a pair of pixels and one left over
  const int outwidth = (width + 2) * scale + 3, outheight = (height + 2) * scale;
  std::vector<std::uint32_t> out(outwidth * outheight, untouched);
  const int left = 2, top = 1;  // where the part's first pixel goes

  vga::Scaler(colours()).draw(picture.data(), width, part, scale,
                              reinterpret_cast<unsigned char*>(&out[top * outwidth + left]),
                              outwidth * 4);

  int wrong = 0;
  for (int y = 0; y < outheight; ++y) {
    for (int x = 0; x < outwidth; ++x) {
      const int px = (x - left) / scale, py = (y - top) / scale;
      const bool inside = x >= left && y >= top && px < part.width && py < part.height;
      const std::uint32_t want =
          inside ? colours()[picture[(part.y + py) * width + part.x + px] & 15] : untouched;
      if (out[y * outwidth + x] != want && wrong++ == 0)
        ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sdl, Scaled, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
