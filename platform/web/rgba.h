// The palette as the bytes a canvas takes: red, green, blue and alpha, one byte each, from
// the same palette the other back-ends show.
#pragma once

#include <array>
#include <cstdint>

namespace web {

// Each of the 16 colour numbers' palette colour, opaque, as the 32-bit word whose bytes in
// memory are R, G, B, A (ImageData's order): the colours of a vga::Scaler that fills the
// canvas's bytes.
std::array<std::uint32_t, 16> rgbacolours();

}  // namespace web
