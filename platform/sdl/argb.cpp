#include "platform/sdl/argb.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/vga/screen.h"

namespace sdl {

namespace {

constexpr std::array<std::uint32_t, 16> argb = [] {
  std::array<std::uint32_t, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    table[i] =
        0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
  }
  return table;
}();

// Two neighbouring pixels at once, indexed by both colour numbers (the first in the low
// four bits): a table lookup does not vectorise without a gather, and the plain x86-64
// build has none, so halving the lookups and stores is what makes the loop faster. The
// table is 2 KB, at home in the first-level cache.
using Pair = std::array<std::uint32_t, 2>;
constexpr std::array<Pair, 256> pairs = [] {
  std::array<Pair, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = {argb[i & 15], argb[i >> 4]};
  return table;
}();

}  // namespace

void toargb(const std::uint8_t* colours, int width, int height, std::uint32_t* out,
            int pitchbytes) {
  auto* rowbytes = reinterpret_cast<unsigned char*>(out);
  for (int y = 0; y < height; ++y, colours += width, rowbytes += pitchbytes) {
    std::uint32_t* row = reinterpret_cast<std::uint32_t*>(rowbytes);
    int x = 0;
    for (; x + 1 < width; x += 2) {
      const Pair& two = pairs[(colours[x] & 15) | (colours[x + 1] & 15) << 4];
      std::memcpy(row + x, two.data(), sizeof two);  // one 8-byte store, at any alignment
    }
    if (x < width) row[x] = argb[colours[x] & 15];
  }
}

}  // namespace sdl
