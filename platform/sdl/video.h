// Starting SDL's video on a driver that shows something.
#pragma once

#include <string>

namespace sdl {

// SDL_Init of the video; false, with the reason of each driver tried, when none starts.
bool start_video_driver(std::string& reason);

}  // namespace sdl
