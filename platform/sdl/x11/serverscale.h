// The factor that makes an X server's nearest-pixel scaling give exact squares: XRender's
// transforms are 16.16 fixed point, which holds 1/scale exactly only for powers of two.
#pragma once

#include <cstdint>

namespace sdl::x11 {

// The 16.16 fixed-point factor, near 1/`scale`, that maps the centre of every pixel of a
// picture `width` pixels wide scaled by `scale` into the pixel it is a copy of, at least a
// few fixed-point units inside it, so that neither the server's rounding of a product nor its
// stepping from one pixel to the next can move it into a neighbour; 0 when no factor does.
std::int32_t exact_inverse(int scale, int width);

}  // namespace sdl::x11
