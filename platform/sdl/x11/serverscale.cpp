#include "platform/sdl/x11/serverscale.h"

#include <initializer_list>

namespace sdl::x11 {

namespace {

// How far inside its source pixel, in units of 1/65536 of a pixel, a centre must land.
constexpr std::int64_t margin = 4;

bool exact(std::int64_t factor, int scale, int width) {
  for (std::int64_t d = 0; d < std::int64_t{width} * scale; ++d) {
    // Twice the centre's position in the source, in fixed-point units: (d + 1/2) * factor.
    const std::int64_t twice = (2 * d + 1) * factor;
    const std::int64_t source = d / scale;
    if (twice < 2 * (source * 65536 + margin) || twice > 2 * ((source + 1) * 65536 - margin))
      return false;
  }
  return true;
}

}  // namespace

std::int32_t exact_inverse(int scale, int width) {
  if (scale < 1) return 0;
  const std::int64_t below = 65536 / scale;
  for (std::int64_t factor : {below, below + 1})
    if (exact(factor, scale, width)) return static_cast<std::int32_t>(factor);
  return 0;
}

}  // namespace sdl::x11
