// The Wayland display system: the one header of platform/sdl/wayland/ that the SDL back-end
// sees.
#pragma once

#include "platform/sdl/displaysystem.h"

namespace sdl::wayland {

// The compositor's answers awaited after a new window or state, the picture in
// shared-memory buffers of the back-end's own.
const DisplaySystem& display_system();

}  // namespace sdl::wayland
