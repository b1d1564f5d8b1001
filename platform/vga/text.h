// Bitmap text in graphics mode, and the text mode drawn as pixels.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vga/raster.h"
#include "platform/vga/textmode.h"

namespace vga {

// Draws the bytes with the 8 x 8 font, top-left corner at (x, y) in viewport coordinates, in
// the raster's current colour, one 8-pixel cell per byte, only the set pixels of each glyph.
void outtextxy(Raster& raster, int x, int y, const char* text);

// The text mode as a picture of colour numbers: 8 x 16 cells, 640 x 400 pixels.
constexpr int textpixelwidth = textcolumns * 8;
constexpr int textpixelheight = textrows * 16;
using TextPicture = std::array<std::uint8_t, textpixelwidth * textpixelheight>;

// Draws every cell in its foreground and background colours, and the cursor as the
// blinking underline of the PC, visible when `millis` falls in the on half of its period.
void rendertext(const TextScreen& text, std::uint32_t millis, TextPicture& picture);

// The first moment after `millis` at which the picture's blinking changes phase: the
// cursor's every 16 of the VGA's 70 frames a second (the characters' every 32 falls on the
// same moments).
std::uint32_t nextblink(std::uint32_t millis);

}  // namespace vga
