// Code page 437, the PC's character set, as Unicode: the pictures of 0x01-0x1F and 0x7F,
// the box-drawing and block characters, and the rest.
#pragma once

#include <array>

namespace vga {

extern const std::array<char32_t, 256> cp437;

}  // namespace vga
