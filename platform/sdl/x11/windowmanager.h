// Whether a window manager looks after the window. On a bare X server nobody answers a
// request for full screen, so there a window the size of the display is the full screen.
#pragma once

#include <SDL_video.h>

namespace sdl::x11 {

// False only where the window is on X11 and no window manager has announced itself on the
// root window.
bool has_window_manager(SDL_Window* window);

}  // namespace sdl::x11
