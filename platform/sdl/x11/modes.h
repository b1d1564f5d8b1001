// The display modes of an X server as the desktop had them, put back through a connection of
// the program's own at every end it can notice: after SDL has put back what it found (which,
// where another run had set 640 x 480 first, is that run's 640 x 480), and where SDL cannot,
// its own connection lost (the program's client killed, as xkill does) or a fault. The
// desktop's own modes stay on the root window (_BRELLIX_DESKTOP_MODES) while runs use them,
// so that of overlapping runs the last to end puts those back.
#pragma once

#include <SDL_video.h>

namespace sdl::x11 {

// Records the CRTCs of the window's X server (nothing off X11, or without RandR), or those
// that an earlier run still running recorded, and counts this run among their users.
void record_modes(SDL_Window* window);
// Before the window goes: notes the modes as they are, for restore_modes() to give back to
// the other runs where this is not the last.
void hold_modes();
// Once, where this is the last run using the record: sets back every CRTC and the screen size
// that differ from it, and takes the record off the root window; where other runs go on,
// the modes that hold_modes() noted. Safe to call from an Xlib error handler: it does not
// use SDL's connection.
void restore_modes();

}  // namespace sdl::x11
