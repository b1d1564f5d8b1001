#include "platform/sdl/displays.h"

#include <SDL.h>

#include "platform/sdl/geometry.h"
#include "platform/sdl/video.h"
#include "platform/streams/oneline.h"
#include "platform/vga/screen.h"

namespace sdl {

bool readmonitors(std::vector<Monitor>& monitors, std::string& reason) {
  // SDL's own handlers would only queue a quit event that nothing reads: a signal ends the
  // listing by its default action, a wait for an X server that never answers too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!startvideo(reason)) return false;
  const int count = SDL_GetNumVideoDisplays();
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(index, &mode) != 0) continue;
    const char* name = SDL_GetDisplayName(index);
    monitors.push_back({index, name != nullptr ? name : "", mode.w, mode.h, mode.refresh_rate,
                        place(mode.w, mode.h, vga::screenwidth, vga::screenheight).scale});
  }
  if (count < 1) reason = SDL_GetError();
  SDL_Quit();
  if (monitors.empty() && reason.empty()) reason = "the display has no monitors";
  return !monitors.empty();
}

// The name comes from the monitor (its EDID) or the compositor: kept to its line.
std::string describe(const Monitor& monitor) {
  const std::string name = monitor.name.empty() ? "unnamed" : streams::oneline(monitor.name);
  const std::string rate = monitor.refresh > 0 ? std::to_string(monitor.refresh) + " Hz"
                                               : std::string("an unknown refresh rate");
  const std::string line = "display " + std::to_string(monitor.index) + " (" + name +
                           "): " + std::to_string(monitor.width) + "x" +
                           std::to_string(monitor.height) + " at " + rate + "; ";
  if (monitor.width < vga::screenwidth || monitor.height < vga::screenheight) {
    return line + "too small for the pattern, whose edges would be cut";
  }
  return line + "the pattern at scale " + std::to_string(monitor.scale);
}

}  // namespace sdl
