#include "platform/sdl/video.h"

#include <SDL.h>

#include "platform/sdl/displaysystem.h"

namespace sdl {

// When the user names no driver (in SDL_VIDEODRIVER), SDL alone would fall back to drivers
// that draw into memory only; here the ones that show pixels are tried in SDL's order, each
// where it can work: X11 and Wayland when a session names its server, KMSDRM on a console.
bool start_video_driver(std::string& reason) {
  const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
  if (chosen != nullptr && *chosen != 0) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    reason = SDL_GetError();
    return false;
  }
  const bool session = SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
  std::string sessions, console;  // why the desktop's drivers failed, why the others did
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "x11" && SDL_getenv("DISPLAY") == nullptr) continue;
    if (name == "wayland" && SDL_getenv("WAYLAND_DISPLAY") == nullptr) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    std::string& into = name == "x11" || name == "wayland" ? sessions : console;
    const DisplaySystem& system = display_system(name);
    if (system.start_video != nullptr) {
      // The display system's own words for what went wrong.
      std::string why;
      if (system.start_video(why)) return true;
      into += (into.empty() ? "" : "; ") + why;
      continue;
    }
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    into += (into.empty() ? "" : "; ") + name + ": " + SDL_GetError();
  }
  // The desktop's cause where there is a desktop; else that there is none.
  if (session && !sessions.empty()) {
    reason = sessions;
  } else if (!session) {
    reason = "neither DISPLAY nor WAYLAND_DISPLAY is set (no desktop session)";
    if (!console.empty()) reason += ", and on the console " + console;
  } else {
    reason = console.empty() ? "no video driver can start" : console;
  }
  return false;
}

}  // namespace sdl
