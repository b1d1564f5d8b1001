// Decodes an indexed-colour PNG with libpng, for checking what the back-end wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vga/screen.h"

namespace testsupport {

struct Decoded {
  std::string error;  // empty when the file decoded
  int width = 0, height = 0, bitdepth = 0, colourtype = -1;
  std::vector<vga::Rgb> palette;
  std::vector<std::uint8_t> pixels;  // one palette index per pixel, row by row

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Decoded readpng(const std::filesystem::path& path);

}  // namespace testsupport
