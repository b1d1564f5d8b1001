// Presenting through the window's own surface, in the window's own pixel format: on X11 the
// X server's shared image of the window. The colour numbers are converted and scaled
// straight into it, the black around the picture is drawn only when the window's contents
// are new, and after a change only the rectangles that changed are sent.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/interactive/geometry.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"

namespace sdl {

class Surface {
 public:
  // Whether the window's pixels are 32 bits, the layouts this presents; false leaves the
  // window to a renderer.
  static bool suits(SDL_Window* window);

  // The window's size in physical pixels; false when SDL has no surface for it.
  bool size(SDL_Window* window, int& width, int& height);

  // Puts `picture` (colour numbers, `width` x `height`) in the window at `place`.
  void show(SDL_Window* window, const std::uint8_t* picture, int width, int height,
            const interactive::Placement& place);

  // The window's contents are lost (exposed, resized, moved between modes): the next show
  // draws and sends all of it.
  void invalidate() { whole_ = true; }

 private:
  SDL_Surface* surface_ = nullptr;  // the surface the last picture went to
  Uint32 format_ = 0;
  int width_ = 0, height_ = 0;
  interactive::Placement place_;
  std::optional<vga::Scaler> scaler_;  // in the surface's format
  vga::Changes changes_;
  bool whole_ = true;
};

}  // namespace sdl
