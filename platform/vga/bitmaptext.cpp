#include "platform/vga/bitmaptext.h"

#include <cstdint>

#include "platform/vga/fonts.h"

namespace vga {

void outtextxy(Raster& raster, int x, int y, const char* text) {
  const int colour = raster.pen.colour;
  for (int cell = 0; text[cell]; ++cell)
    raster.glyph(x + 8 * cell, y, font8x8[static_cast<std::uint8_t>(text[cell])], colour);
}

}  // namespace vga
