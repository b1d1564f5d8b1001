// Colour numbers scaled into 32-bit pixels: each one a square of its own pixel value, only
// the part asked for, nothing written outside it (the plain way; the vector ways are held
// to it below). A lopsided picture and part, so that a
// swapped axis or an offset by one shows.
#include "platform/vga/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace vga {
void PrintTo(Scaler::Way way, std::ostream* os) {
  *os << (way == Scaler::Way::plain ? "plain" : way == Scaler::Way::ssse3 ? "SSSE3" : "AVX2");
}
void PrintTo(Scaler::Stores stores, std::ostream* os) {
  *os << (stores == Scaler::Stores::cached ? "cached" : "streamed");
}
}  // namespace vga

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
                              outwidth * 4, vga::Scaler::Way::plain);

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

// The vector ways against the plain one: the same pixels and nothing else written, for every
// byte a colour number can hold and at widths around the blocks of 16 and 32 that the
// vector ways draw whole (the rest of a row drawn the plain way), at every scale they draw
// and one past it; stores cached and streamed, the rows starting on a cache line (where
// streamed stores can be used) and one pixel past it.
using Way = vga::Scaler::Way;
using Stores = vga::Scaler::Stores;
class Ways : public ::testing::TestWithParam<std::tuple<Way, Stores>> {};

TEST_P(Ways, DrawExactlyWhatThePlainWayDraws) {
  const auto [way, stores] = GetParam();
  if (!vga::Scaler::available(way)) GTEST_SKIP() << "this processor lacks the instructions";
  constexpr int picturewidth = 300, pictureheight = 3;
  std::vector<std::uint8_t> picture(picturewidth * pictureheight);
  // Every byte value, in an order with no period in the colour numbers that a block could
  // hide behind.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i);
  std::shuffle(picture.begin(), picture.end(), std::mt19937(21));
  const vga::Scaler scaler(colours(), stores);
  for (int scale = 1; scale <= 17; ++scale) {
    for (const vga::Area part : {vga::Area{0, 0, 1, 1},
                                 {5, 1, 15, 2},
                                 {0, 0, 16, 3},
                                 {1, 0, 17, 1},
                                 {3, 2, 31, 1},
                                 {0, 1, 32, 2},
                                 {7, 0, 33, 3},
                                 {2, 0, 63, 1},
                                 {0, 0, 64, 2},
                                 {9, 1, 79, 2},
                                 {0, 0, 300, 3},
                                 {1, 0, 299, 1}}) {
      for (int past_line = 0; past_line < 2; ++past_line) {
        // Rows whole cache lines apart, with room around the part.
        const int outwidth = (part.width * scale + 16 + 15) / 16 * 16;
        const int outheight = part.height * scale + 2;
        std::vector<std::uint32_t> plainbuffer(outwidth * outheight + 16, untouched),
            vectorbuffer = plainbuffer;
        // The same window of each buffer, starting on a cache line.
        const auto window = [&](std::vector<std::uint32_t>& buffer) {
          const auto skip = (64 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 64) % 64 / 4;
          return buffer.data() + skip;
        };
        std::uint32_t *plainout = window(plainbuffer), *vectorout = window(vectorbuffer);
        const auto at = [&](std::uint32_t* out) {
          return reinterpret_cast<unsigned char*>(out + outwidth + past_line);
        };
        scaler.draw(picture.data(), picturewidth, part, scale, at(plainout), outwidth * 4,
                    Way::plain);
        scaler.draw(picture.data(), picturewidth, part, scale, at(vectorout), outwidth * 4, way);
        const std::vector<std::uint32_t> plain(plainout, plainout + outwidth * outheight),
            vector(vectorout, vectorout + outwidth * outheight);
        ASSERT_EQ(vector, plain) << "scale " << scale << ", part at (" << part.x << ", " << part.y
                                 << ") " << part.width << " x " << part.height
                                 << (past_line ? ", a pixel past a cache line" : "");
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Vector, Ways,
                         ::testing::Combine(::testing::Values(Way::ssse3, Way::avx2),
                                            ::testing::Values(Stores::cached, Stores::streamed)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Way::ssse3 ? "Ssse3"
                                                                                    : "Avx2") +
                                  (std::get<1>(info.param) == Stores::cached ? "Cached"
                                                                             : "Streamed");
                         });

}  // namespace
