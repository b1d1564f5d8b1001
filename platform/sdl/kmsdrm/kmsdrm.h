// The console's display system (SDL's KMSDRM driver): the one header of
// platform/sdl/kmsdrm/ that the SDL back-end sees.
#pragma once

#include "platform/sdl/displaysystem.h"

namespace sdl::kmsdrm {

// The keys read from the kernel's input devices, which must be there to be read.
const DisplaySystem& display_system();

}  // namespace sdl::kmsdrm
