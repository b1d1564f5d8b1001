#include "platform/web/rgba.h"

#include <array>
#include <cstring>

#include "platform/vga/screen.h"

namespace web {

namespace {

// Each colour's four bytes as one word, so a pixel is one store.
const std::array<std::uint32_t, 16> words = [] {
  std::array<std::uint32_t, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    const std::array<std::uint8_t, 4> bytes = {c.r, c.g, c.b, 0xFF};
    std::memcpy(&table[i], bytes.data(), bytes.size());
  }
  return table;
}();

}  // namespace

void torgba(const std::uint8_t* colours, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i, out += 4) std::memcpy(out, &words[colours[i] & 15], 4);
}

}  // namespace web
