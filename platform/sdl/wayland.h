// What the back-end asks of a Wayland compositor beyond SDL. A compositor answers a window's
// first picture (and a switch into or out of full screen) with a configure that may move
// the picture's place in the window without changing its size, which SDL does not report:
// after such a picture the back-end waits for the compositor's answers and draws again.
#pragma once

#include <SDL_video.h>

namespace sdl {

// Waits until the compositor has answered everything sent so far (SDL handling what it
// says); false off Wayland.
bool waylandroundtrip(SDL_Window* window);

}  // namespace sdl
