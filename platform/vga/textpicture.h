// The text mode drawn as pixels, as the VGA shows it: cells in the 8 x 16 font, the
// blinking of characters and of the cursor.
#pragma once

#include <array>
#include <cstdint>

#include "platform/vga/textmode.h"

namespace vga {

// The text mode as a picture of colour numbers: 8 x 16 cells, 640 x 400 pixels.
constexpr int textpixelwidth = textcolumns * 8;
constexpr int textpixelheight = textrows * 16;
using TextPicture = std::array<std::uint8_t, textpixelwidth * textpixelheight>;

// Draws every cell in its foreground and background colours, and the cursor as the
// blinking underline of the PC, visible when `millis` falls in the on half of its period.
void rendertext(const TextMode& text, std::uint32_t millis, TextPicture& picture);

// The first moment after `millis` at which the picture's blinking changes phase: the
// cursor's every 16 of the VGA's 70 frames a second (the characters' every 32 falls on the
// same moments).
std::uint32_t nextblink(std::uint32_t millis);

}  // namespace vga
