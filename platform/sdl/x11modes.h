// The display modes of an X server as the program found them, put back through a connection
// of its own: for the one case SDL cannot handle, its own connection lost (the program's
// client killed, as xkill does), where SDL cannot put back the mode it set.
#pragma once

#include <SDL_video.h>

namespace sdl {

// Records the CRTCs of the window's X server (nothing off X11, or without RandR).
void recordx11modes(SDL_Window* window);
// Sets back every CRTC and the screen size that differ from the record. Safe to call from an
// Xlib error handler: it does not use SDL's connection.
void restorex11modes();

}  // namespace sdl
