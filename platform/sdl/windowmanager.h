// Whether a window manager looks after the window. On a bare X server nobody answers a
// request for full screen, so there a window the size of the display is the full screen.
#pragma once

#include <SDL_video.h>

namespace sdl {

// True only on X11 when no window manager has announced itself on the root window.
bool barex11(SDL_Window* window);

}  // namespace sdl
