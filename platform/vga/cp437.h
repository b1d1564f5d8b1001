// Code page 437, the PC's character set, as Unicode: the pictures of 0x01-0x1F and 0x7F,
// the box-drawing and block characters, and the rest.
#pragma once

#include <array>
#include <string>

namespace vga {

extern const std::array<char32_t, 256> cp437;

// A character as UTF-8 bytes.
std::string utf8(char32_t c);

}  // namespace vga
