#include "platform/sdl/x11/x11.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sdl/x11/keys.h"
#include "platform/sdl/x11/modes.h"
#include "platform/sdl/x11/picture.h"
#include "platform/sdl/x11/reason.h"
#include "platform/sdl/x11/watch.h"
#include "platform/sdl/x11/windowmanager.h"

namespace sdl::x11 {

namespace {

// What Xlib and libxcb say on their own (the server's refusal) belongs in the reason.
bool start_video(std::string& reason) {
  std::string said;
  int cause = 0;  // errno as SDL's start failed: too many open files, say
  const auto start = [&cause] {
    errno = 0;
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    cause = errno;
    return started;
  };
  if (catching_stderr(start, said)) {
    if (!said.empty()) (void)!write(STDERR_FILENO, said.data(), said.size());
    return true;
  }
  reason = start_failure(said, cause);
  return false;
}

std::string ready_keys() {
  listen_keys();
  return "";
}

// A real mode set, it is put back through a connection of its own if SDL's is lost before
// SDL can.
void record_and_guard_modes(SDL_Window* window) {
  record_modes(window);
  before_exit(restore_modes);
}

std::unique_ptr<OwnPicture> open_picture(SDL_Window* window) {
  return ServerPicture::open(window);
}

}  // namespace

const DisplaySystem& display_system() {
  static const DisplaySystem x11{
      .driver = "x11",
      .before_video = catch_errors,
      .start_video = start_video,
      .ready_keys = ready_keys,
      .has_window_manager = has_window_manager,
      .watch_window = watch_window,
      .window_gone = window_gone,
      .record_modes = record_and_guard_modes,
      .hold_modes = hold_modes,
      .restore_modes = restore_modes,
      .open_picture = open_picture,
      // No OpenGL to load, on any X server, local or remote: where the server cannot
      // scale, the picture goes straight into its image of the window.
      .surface_presents = true,
  };
  return x11;
}

}  // namespace sdl::x11
