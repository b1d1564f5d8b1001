#include "platform/vga/bitmaptext.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/vga/fonts.h"

namespace vga {

// A few dozen cells at a time, each the font's glyph of its character.
void outtextxy(Raster& raster, int x, int y, const char* text) {
  constexpr std::size_t chunk = 64;
  const int colour = raster.pen.colour;
  std::array<const std::array<std::uint8_t, 8>*, chunk> cells;
  for (std::size_t done = 0; text[done];) {
    std::size_t count = 0;
    while (count < chunk && text[done + count] != '\0') {
      cells[count] = &font8x8[static_cast<std::uint8_t>(text[done + count])];
      ++count;
    }
    raster.glyphs(x + 8 * static_cast<int>(done), y, cells.data(), count, colour);
    done += count;
  }
}

}  // namespace vga
