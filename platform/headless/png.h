// Pictures of colour numbers as indexed-colour PNG files with the 16 colours of the VGA's
// default palette.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/headless/files.h"

namespace headless {

// The whole PNG file of width x height colour numbers (0-15, row by row from the top): bit
// depth 4, the palette entries vga::palette. Width and height are at least 1.
std::vector<std::uint8_t> encodepng(int width, int height, const std::uint8_t* pixels);

// Fills the new file with width x height colour numbers (0-15, row by row from the top) as a
// PNG of bit depth 4 whose palette entries are vga::palette; throws WriteError when the
// file can't be written.
void fillpng(NewFile& file, int width, int height, const std::uint8_t* pixels);

// The same as a whole file, put in place.
void writepng(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels);

}  // namespace headless
