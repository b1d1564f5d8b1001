#include "platform/sdl/video.h"

#include <SDL.h>

namespace sdl {

// When the user names no driver (in SDL_VIDEODRIVER), SDL alone would fall back to drivers
// that draw into memory only; here the ones that show pixels are tried in SDL's order, each
// where it can work: X11 and Wayland when a session names its server, KMSDRM on a console.
bool startvideo(std::string& reason) {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != 0) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    reason = SDL_GetError();
    return false;
  }
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "x11" && SDL_getenv("DISPLAY") == nullptr) continue;
    if (name == "wayland" && SDL_getenv("WAYLAND_DISPLAY") == nullptr) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    reason += (reason.empty() ? "" : "; ") + name + ": " + SDL_GetError();
  }
  if (reason.empty()) reason = "no video driver can start";
  return false;
}

}  // namespace sdl
