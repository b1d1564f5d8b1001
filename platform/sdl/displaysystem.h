// What the SDL back-end asks of the display system under SDL's video driver, beyond SDL
// itself: one record of functions for each (X11, Wayland, the console's KMSDRM), each kept in
// a folder of its own beside this header. A display system fills in what it needs; the rest
// keeps the defaults here, which ask nothing more of it than SDL does.
#pragma once

#include <SDL_events.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/interactive/geometry.h"

namespace sdl {

// A display system's own way of putting the picture in the window, past SDL's renderer: the
// colour numbers scaled by a whole number, only what changed sent after a move.
class OwnPicture {
 public:
  virtual ~OwnPicture() = default;

  // Whether it gives exact squares at `scale`; where it does not, the window's surface
  // presents instead.
  virtual bool exact_at(int scale) const = 0;

  // Puts `picture` (colour numbers, `width` x `height`, at most the VGA's 640 x 480) at
  // `place` in an output of `output_width` x `output_height` physical pixels, black around
  // it; `pixels_per_point` is the window's physical pixels per point of its size.
  virtual void show(const std::uint8_t* picture, int width, int height,
                    const interactive::Placement& place, int output_width, int output_height,
                    int pixels_per_point) = 0;

  // The window's contents are lost: the next show draws and sends all of it.
  virtual void invalidate() = 0;
};

struct DisplaySystem {
  // SDL's name of the video driver it is under ("x11", "wayland", "KMSDRM").
  const char* driver = "";

  // Before SDL's video starts, on whichever driver: what must be in place before SDL opens
  // a connection of its own.
  void (*before_video)() = [] {};
  // Starts SDL's video on this driver, already chosen; false with the reason in words. Null:
  // SDL's start alone, with SDL's reason.
  bool (*start_video)(std::string& reason) = nullptr;
  // Once SDL's video runs on it: empty, or why no key could reach the program.
  std::string (*ready_keys)() = [] { return std::string(); };

  // Whether something looks after the window (full screen answered); false only where a
  // bare server leaves the window to take the display's place itself.
  bool (*has_window_manager)(SDL_Window* window) = [](SDL_Window*) { return true; };
  // The connection's descriptor to poll for the window's events beside the end signals, or
  // -1 where SDL's own wait is used.
  int (*watch_window)(SDL_Window* window) = [](SDL_Window*) { return -1; };
  // True once the watched window is gone (another client destroyed it); `event`, where
  // given, is one of SDL's window-system events that may say so.
  bool (*window_gone)(const SDL_Event* event) = [](const SDL_Event*) { return false; };

  // The display modes as the desktop has them, put back at every end: recorded when a real
  // 640 x 480 mode is about to be set; noted as they are just before the window goes; put
  // back once SDL has quit, or from a fault (nothing of SDL's used).
  void (*record_modes)(SDL_Window* window) = [](SDL_Window*) {};
  void (*hold_modes)() = [] {};
  void (*restore_modes)() = [] {};

  // After a picture that a compositor may answer with a move (a new window, a new state):
  // waits for its answers; true when there were answers to wait for.
  bool (*await_compositor)(SDL_Window* window) = [](SDL_Window*) { return false; };

  // The display system's own picture for the window, or null where SDL's presents.
  std::unique_ptr<OwnPicture> (*open_picture)(SDL_Window* window) = [](SDL_Window*) {
    return std::unique_ptr<OwnPicture>();
  };
  // Whether the window's own surface presents where the display system's picture cannot
  // (and SDL's renderer is not asked for): no OpenGL to load.
  bool surface_presents = false;
};

// The display system of the video driver named (any case), or the defaults for a driver
// that needs nothing more.
const DisplaySystem& display_system(std::string_view driver);
// That of SDL's video driver now; the defaults while the video has not started.
const DisplaySystem& current_display_system();
// Every display system's before_video.
void prepare_display_systems();

}  // namespace sdl
