#include "platform/sdl/displays.h"

#include <SDL.h>

#include "platform/interactive/geometry.h"
#include "platform/sdl/video.h"
#include "platform/vga/screen.h"

namespace sdl {

bool read_monitors(std::vector<Monitor>& monitors, std::string& reason) {
  // SDL's own handlers would only queue a quit event that nothing reads: a signal ends the
  // listing by its default action, a wait for an X server that never answers too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!start_video_driver(reason)) return false;
  const int count = SDL_GetNumVideoDisplays();
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0) continue;
    const char* name = SDL_GetDisplayName(index);
    monitors.push_back(
        {index, name != nullptr ? name : "", mode.w, mode.h, mode.refresh_rate,
         interactive::place(mode.w, mode.h, vga::screenwidth, vga::screenheight).scale});
  }
  if (count < 1) reason = SDL_GetError();
  SDL_Quit();
  if (monitors.empty() && reason.empty()) reason = "the display has no monitors";
  return !monitors.empty();
}

}  // namespace sdl
