// PNG scanlines of colour numbers: each row its filter byte (0, none: the compressor's
// matches with the rows above do what filtering would) and then its pixels two a byte, the
// left one in the high nibble.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/headless/pngsimd.h"

namespace headless {

// The bytes of one scanline of a picture this wide, its filter byte included.
constexpr std::size_t scanline_bytes(std::size_t width) {
  return (width + 1) / 2 + 1;
}

// Writes the height scanlines of width x height colour numbers (row by row from the top;
// only the low nibble of each counts) to `lines`, scanline_bytes(width) a row.
void pack_scanlines(const std::uint8_t* pixels, std::size_t width, std::size_t height,
                    std::uint8_t* lines);

// The same on a path of choice, which this processor must run.
void pack_scanlines(Simd simd, const std::uint8_t* pixels, std::size_t width, std::size_t height,
                    std::uint8_t* lines);

}  // namespace headless
