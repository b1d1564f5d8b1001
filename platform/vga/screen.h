// The VGA's 640 x 480 screen: one colour number (0-15) per pixel, and the default palette.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

constexpr int screenwidth = 640;
constexpr int screenheight = 480;

struct Screen {
  std::array<std::uint8_t, screenwidth * screenheight> pixels{};

  std::uint8_t at(int x, int y) const { return pixels[y * screenwidth + x]; }
  std::uint8_t& at(int x, int y) { return pixels[y * screenwidth + x]; }
};

struct Rgb {
  std::uint8_t r, g, b;
};

// The default 16-colour EGA/VGA palette, indexed by colour number.
constexpr std::array<Rgb, 16> palette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

}  // namespace vga
