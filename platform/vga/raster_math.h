// Exact integer arithmetic for the raster's geometry. Coordinates are ints, so the squares
// and products of their differences can need more than 64 bits.
#pragma once

#include <cmath>
#include <cstdint>

namespace vga::rastermath {

__extension__ using wide = __int128;

// The largest s with s * s <= n (0 for n <= 0); n below 2^66 or so.
inline std::int64_t floorsqrt(wide n) {
  if (n <= 0) return 0;
  auto s = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(n)));
  while (s > 0 && static_cast<wide>(s) * s > n) --s;
  while (static_cast<wide>(s + 1) * (s + 1) <= n) ++s;
  return s;
}

// The smallest s with s * s >= n (0 for n <= 0).
inline std::int64_t ceilsqrt(wide n) {
  std::int64_t s = floorsqrt(n);
  return static_cast<wide>(s) * s < n ? s + 1 : s;
}

}  // namespace vga::rastermath
