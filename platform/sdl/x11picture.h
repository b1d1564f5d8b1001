// Presenting on X11 with the X server doing the scaling. The picture is kept in a pixmap of
// the server at its own size; what changed is put there through shared memory (a full
// frame 1.2 MB, a move a few kilobytes) and composited into the window scaled by XRender's
// nearest-pixel filter, so the scaled pixels are written once, by the server, and never
// travel to it. At scale 1 the changed parts go straight into the window.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/interactive/geometry.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"

namespace sdl {

class X11Picture {
 public:
  // For a window on an X server with XRender 0.6 (transforms and filters) and shared memory,
  // whose visual has 32-bit pixels; null elsewhere (another video driver, a remote server),
  // where the window's own surface presents instead.
  static std::unique_ptr<X11Picture> open(SDL_Window* window);
  X11Picture(const X11Picture&) = delete;
  X11Picture& operator=(const X11Picture&) = delete;
  ~X11Picture();

  // Whether the server's scaling gives exact squares at `scale` (true up to the largest
  // window's scale; the window's surface presents at any other).
  static bool exactat(int scale);

  // Puts `picture` (colour numbers, `width` x `height`, at most the VGA's 640 x 480) in an
  // output of `outputwidth` x `outputheight` at `place`, black around it.
  void show(const std::uint8_t* picture, int width, int height, const interactive::Placement& place,
            int outputwidth, int outputheight);

  // The window's contents are lost: the next show draws and sends all of it.
  void invalidate() { whole_ = true; }

 private:
  struct Server;  // the X resources, their types kept out of this header
  explicit X11Picture(std::unique_ptr<Server> server);

  std::unique_ptr<Server> server_;
  std::optional<vga::Scaler> scaler_;  // in the window's pixel format
  vga::Changes changes_;
  interactive::Placement place_;
  int outputwidth_ = 0, outputheight_ = 0;
  int transformscale_ = 0;  // the scale the source picture's transform is set for
  bool whole_ = true;
};

}  // namespace sdl
