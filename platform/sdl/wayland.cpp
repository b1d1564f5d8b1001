#include "platform/sdl/wayland.h"

#include <SDL_loadso.h>
#include <SDL_syswm.h>

namespace sdl {

bool waylandroundtrip(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_WAYLAND) {
    return false;
  }
  // SDL has the client library loaded already; it is taken from there rather than linked.
  static void* library = SDL_LoadObject("libwayland-client.so.0");
  using Roundtrip = int (*)(struct wl_display*);
  static const auto roundtrip =
      library ? reinterpret_cast<Roundtrip>(SDL_LoadFunction(library, "wl_display_roundtrip"))
              : nullptr;
  return roundtrip != nullptr && roundtrip(info.info.wl.display) >= 0;
#else
  (void)window;
  return false;
#endif
}

}  // namespace sdl
