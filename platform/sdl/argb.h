// Colour numbers into the pixels the display gets: the ARGB8888 of the window's streaming
// textures. Both pictures go through it, the 640 x 480 graphics screen and the text mode's
// 640 x 400, so that what the benchmark times is what the display uses.
#pragma once

#include <array>
#include <cstdint>

namespace sdl {

// The sixteen colours as opaque 0xAARRGGBB.
const std::array<std::uint32_t, 16>& argb_palette();

// Each of the `width` x `height` colour numbers of `colours` (row after row, no gaps) into
// its palette colour as 0xAARRGGBB, opaque. The rows of `out` lie `pitch_bytes` apart, as in
// a locked texture; the bytes past a row's end are left alone. Only the low four bits of a
// colour number count, the VGA's sixteen colours.

void to_argb(const std::uint8_t* colours, int width, int height, std::uint32_t* out,
             int pitch_bytes);

}  // namespace sdl
