// Exact integer arithmetic for the raster's geometry. Coordinates are ints, so the squares
// and products of their differences can need more than 64 bits.
#pragma once

#include <cstdint>

namespace vga::rastermath {

__extension__ using wide = __int128;
__extension__ using unsigned_wide = unsigned __int128;

// The root digit by digit in base 4, from the highest digit that n has: in 64 bits when n
// fits them, which is every circle a screen can show.
template <class Unsigned>
Unsigned digit_root(Unsigned rest, int top) {
  Unsigned root = 0, bit = Unsigned{1} << (top & ~1);
  for (; bit != 0; bit >>= 2) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

// The largest s with s * s <= n (0 for n <= 0), exact for every n, with no floating point to
// round.
inline std::int64_t floor_sqrt(wide n) {
  if (n <= 0) return 0;
  const auto rest = static_cast<unsigned_wide>(n);
  const auto high = static_cast<std::uint64_t>(rest >> 64);
  if (high == 0) {
    const auto low = static_cast<std::uint64_t>(rest);
    return static_cast<std::int64_t>(digit_root(low, 63 - __builtin_clzll(low)));
  }
  return static_cast<std::int64_t>(digit_root(rest, 127 - __builtin_clzll(high)));
}

// The smallest s with s * s >= n (0 for n <= 0).
inline std::int64_t ceil_sqrt(wide n) {
  std::int64_t s = floor_sqrt(n);
  return static_cast<wide>(s) * s < n ? s + 1 : s;
}

}  // namespace vga::rastermath
