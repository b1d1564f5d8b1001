// Presenting on Wayland through buffers of the back-end's own: shared-memory buffers of the
// window's size in pixels, which the picture is scaled into on the CPU, attached to SDL's
// surface with only the changed rectangles marked as damaged, so that a move sends the
// compositor a few rectangles and a full frame no copy beyond the one into the buffer. A
// buffer is drawn into again only once the compositor has let go of it; it then first gets
// what changed while it was away.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/interactive/geometry.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"

namespace sdl {

class WaylandPicture {
 public:
  // For a window on Wayland whose compositor offers shared memory; null elsewhere, where a
  // renderer presents instead.
  static std::unique_ptr<WaylandPicture> open(SDL_Window* window);
  WaylandPicture(const WaylandPicture&) = delete;
  WaylandPicture& operator=(const WaylandPicture&) = delete;
  ~WaylandPicture();

  // Puts `picture` (colour numbers, `width` x `height`) at `place` in an output of
  // `outputwidth` x `outputheight` physical pixels, black around it; `pixelsperpoint` is
  // the window's pixels per point of its size (the buffer scale SDL set on the surface).
  void show(const std::uint8_t* picture, int width, int height, const interactive::Placement& place,
            int outputwidth, int outputheight, int pixelsperpoint);

  // The window's contents are lost: the next show draws and sends all of it.
  void invalidate();

 private:
  struct Client;  // the Wayland objects, their types kept out of this header
  explicit WaylandPicture(std::unique_ptr<Client> client);

  std::unique_ptr<Client> client_;
  std::optional<vga::Scaler> scaler_;
  vga::Changes changes_;
  interactive::Placement place_;
};

}  // namespace sdl
