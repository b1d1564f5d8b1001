// Exact integer arithmetic for the raster's geometry. Coordinates are ints, so the squares
// and products of their differences can need more than 64 bits.
#pragma once

#include <cstdint>

namespace vga::rastermath {

__extension__ using wide = __int128;
__extension__ using unsignedwide = unsigned __int128;

// The largest s with s * s <= n (0 for n <= 0), digit by digit in base 4: exact for every
// n, with no floating point to round.
inline std::int64_t floorsqrt(wide n) {
  if (n <= 0) return 0;
  auto rest = static_cast<unsignedwide>(n);
  unsignedwide root = 0, bit = unsignedwide{1} << 126;
  while (bit > rest) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<std::int64_t>(root);
}

// The smallest s with s * s >= n (0 for n <= 0).
inline std::int64_t ceilsqrt(wide n) {
  std::int64_t s = floorsqrt(n);
  return static_cast<wide>(s) * s < n ? s + 1 : s;
}

}  // namespace vga::rastermath
