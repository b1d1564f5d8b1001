#include "platform/sdl/wayland/wayland.h"

#include <SDL_loadso.h>
#include <SDL_syswm.h>

#include "platform/sdl/wayland/picture.h"

namespace sdl::wayland {

namespace {

// A compositor answers a window's first picture (and a switch into or out of full screen)
// with a configure that may move the picture's place in the window without changing its
// size, which SDL does not report: after such a picture the back-end waits here until the
// compositor has answered everything sent so far (SDL handling what it says), and draws
// again.
bool await_compositor(SDL_Window* window) {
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

std::unique_ptr<OwnPicture> open_picture(SDL_Window* window) {
  return SharedMemoryPicture::open(window);
}

}  // namespace

const DisplaySystem& display_system() {
  static const DisplaySystem wayland{
      .driver = "wayland",
      .await_compositor = await_compositor,
      .open_picture = open_picture,
  };
  return wayland;
}

}  // namespace sdl::wayland
