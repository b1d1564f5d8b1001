/*
 * Builds the 16 palette colours as opaque canvas pixels.
 */
#include "platform/web/rgba.h"

#include <cstring>

#include "platform/vga/screen.h"

namespace web {

std::array<std::uint32_t, 16> rgbacolours() {
  std::array<std::uint32_t, 16> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    const std::array<std::uint8_t, 4> bytes = {c.r, c.g, c.b, 0xFF};
    // Copying bytes keeps R first in memory on any byte order, where shifting would not.
    std::memcpy(&words[i], bytes.data(), bytes.size());
  }
  return words;
}

}  // namespace web
