/*
 * Builds the table of opaque pixels from the VGA palette at compile time, and converts pictures
 * through a scaler made from that same table.
 */
#include "platform/sdl/argb.h"

#include <array>
#include <cstddef>

#include "platform/vga/scaler.h"
#include "platform/vga/screen.h"

namespace sdl {

namespace {

constexpr std::array<std::uint32_t, 16> argb = [] {
  std::array<std::uint32_t, 16> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    table[i] =
        0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
  }
  return table;
}();

}  // namespace

const std::array<std::uint32_t, 16>& argb_palette() {
  return argb;
}

void to_argb(const std::uint8_t* colours, int width, int height, std::uint32_t* out,
             int pitch_bytes) {
  // Made on the first call and kept, so later frames skip the setup.
  static const vga::Scaler scaler(argb);
  // The pitch counts bytes, so the output goes in as a byte pointer.
  scaler.draw(colours, width, {0, 0, width, height}, 1, reinterpret_cast<unsigned char*>(out),
              pitch_bytes);
}

}  // namespace sdl
