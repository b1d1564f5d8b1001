// Code page 437, the PC's character set, as Unicode: the pictures of 0x01-0x1F and 0x7F,
// the box-drawing and block characters, and the rest.
#pragma once

#include <array>
#include <cstdint>

namespace text {

extern const std::array<char32_t, 256> cp437;

// The byte of a character among the printable ones (ASCII 0x20-0x7E and 0x80-0xFF), or 0
// when the PC has no such character.
std::uint8_t cp437_byte(char32_t c);

}  // namespace text
