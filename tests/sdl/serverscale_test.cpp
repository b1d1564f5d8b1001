// The fixed-point factor the X server scales the picture by: at every scale a window can
// have, each pixel of the output must be a copy of the picture's pixel it covers, whichever
// way the server rounds its products and however it steps from one pixel to the next.
#include "platform/sdl/x11/serverscale.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int width = 640;

// The source column of output column `d` as a server computes it: the pixel centre's
// position (d + 1/2) times the factor, rounded to the nearest fixed-point unit or truncated,
// or reached by adding the factor once per pixel from the first centre; nudged one unit
// down, as a centre exactly on an edge belongs to the pixel before.
int sourcecolumn(std::int64_t factor, std::int64_t d, int rounding) {
  const std::int64_t centre = d * 65536 + 32768;
  std::int64_t position = 0;
  switch (rounding) {
    case 0:
      position = (centre * factor + 32768) >> 16;
      break;
    case 1:
      position = (centre * factor) >> 16;
      break;
    default:
      position = ((32768 * factor) >> 16) + d * factor;
      break;
  }
  return static_cast<int>((position - 1) >> 16);
}

TEST(ServerScale, EveryOutputPixelCopiesItsOwnSourcePixelAtEveryWindowScale) {
  for (int scale = 1; scale <= 12; ++scale) {  // 8192 pixels, the largest window, over 640
    const std::int32_t factor = sdl::x11::exact_inverse(scale, width);
    ASSERT_NE(factor, 0) << "scale " << scale;
    for (int rounding = 0; rounding < 3; ++rounding)
      for (std::int64_t d = 0; d < std::int64_t{width} * scale; ++d)
        ASSERT_EQ(sourcecolumn(factor, d, rounding), d / scale)
            << "scale " << scale << ", factor " << factor << ", rounding " << rounding
            << ", output pixel " << d;
  }
}

TEST(ServerScale, NoFactorWhereNoneIsExact) {
  EXPECT_EQ(sdl::x11::exact_inverse(0, width), 0);
  // Past some scale no 16.16 value is close enough to 1/scale for a picture this wide.
  EXPECT_EQ(sdl::x11::exact_inverse(200, width), 0);
  // Powers of two are exact in fixed point.
  EXPECT_EQ(sdl::x11::exact_inverse(2, width), 32768);
  EXPECT_EQ(sdl::x11::exact_inverse(8, width), 8192);
}

}  // namespace
