/*
 * Finds the record of functions for a display system by SDL's driver name; a driver with no record
 * of its own gets one shared set of defaults, so callers need no null check.
 */
#include "platform/sdl/displaysystem.h"

#include <SDL_stdinc.h>

#include <array>
#include <string>

#include "platform/sdl/kmsdrm/kmsdrm.h"
#include "platform/sdl/wayland/wayland.h"
#include "platform/sdl/x11/x11.h"

namespace sdl {

namespace {

// As SDL's own list of video drivers: each display system that needs more than SDL gives.
const std::array<const DisplaySystem*, 3>& known() {
  static const std::array<const DisplaySystem*, 3> systems = {
      &x11::display_system(), &wayland::display_system(), &kmsdrm::display_system()};
  return systems;
}

}  // namespace

const DisplaySystem& display_system(std::string_view driver) {
  static const DisplaySystem defaults;
  // SDL_strcasecmp needs a terminated string, which a string_view does not promise.
  const std::string name(driver);
  for (const DisplaySystem* system : known()) {
    if (SDL_strcasecmp(system->driver, name.c_str()) == 0) return *system;
  }
  return defaults;
}

const DisplaySystem& current_display_system() {
  // Null until SDL's video is initialised, and a string_view must not be built from null.
  const char* driver = SDL_GetCurrentVideoDriver();
  return display_system(driver != nullptr ? driver : "");
}

void prepare_display_systems() {
  for (const DisplaySystem* system : known()) system->before_video();
}

}  // namespace sdl
