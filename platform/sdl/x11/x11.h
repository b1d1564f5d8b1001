// The X11 display system: the one header of platform/sdl/x11/ that the SDL back-end sees.
#pragma once

#include "platform/sdl/displaysystem.h"

namespace sdl::x11 {

// The server's own key states, its errors and the window's end watched, the display modes
// put back, the picture scaled by the server or written into the window's own image.
const DisplaySystem& display_system();

}  // namespace sdl::x11
