// Colour numbers into the bytes a canvas takes: red, green, blue and alpha, one byte each,
// from the same palette the other back-ends show.
#pragma once

#include <cstddef>
#include <cstdint>

namespace web {

// Each of the `count` colour numbers of `colours` into its palette colour, opaque, as the
// four bytes R, G, B, A at `out` (ImageData's order). Only the low four bits count.
void torgba(const std::uint8_t* colours, std::size_t count, std::uint8_t* out);

}  // namespace web
