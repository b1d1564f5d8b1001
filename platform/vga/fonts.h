// The two VGA fonts, code page 437, compiled into the program from the console fonts.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

// One byte per glyph row, the leftmost pixel in the top bit.
extern const std::array<std::array<std::uint8_t, 8>, 256> font8x8;    // graphics text
extern const std::array<std::array<std::uint8_t, 16>, 256> font8x16;  // text mode

}  // namespace vga
