// Text in graphics mode: bytes drawn with the 8 x 8 bitmap font of code page 437.
#pragma once

#include "platform/vga/raster.h"

namespace vga {

// Draws the bytes with the 8 x 8 font, top-left corner at (x, y) in viewport coordinates, in
// the pen's colour, one 8-pixel cell per byte, only the set pixels of each glyph.
void outtextxy(Raster& raster, int x, int y, const char* text);

}  // namespace vga
