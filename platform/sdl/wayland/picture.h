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
#include "platform/sdl/displaysystem.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"

namespace sdl::wayland {

class SharedMemoryPicture final : public OwnPicture {
 public:
  // For a window on Wayland whose compositor offers shared memory; null elsewhere, where a
  // renderer presents instead.
  static std::unique_ptr<SharedMemoryPicture> open(SDL_Window* window);
  SharedMemoryPicture(const SharedMemoryPicture&) = delete;
  SharedMemoryPicture& operator=(const SharedMemoryPicture&) = delete;
  ~SharedMemoryPicture() override;

  // Scaled on the CPU: exact at every scale.
  bool exact_at(int) const override { return true; }

  // `pixels_per_point` is the buffer scale SDL set on the surface.
  void show(const std::uint8_t* picture, int width, int height, const interactive::Placement& place,
            int output_width, int output_height, int pixels_per_point) override;

  void invalidate() override;

 private:
  struct Client;  // the Wayland objects, their types kept out of this header
  explicit SharedMemoryPicture(std::unique_ptr<Client> client);

  std::unique_ptr<Client> client_;
  std::optional<vga::Scaler> scaler_;
  vga::Changes changes_;
  interactive::Placement place_;
};

}  // namespace sdl::wayland
