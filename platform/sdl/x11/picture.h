// Presenting on X11 through images the program shares with the X server. At scales 2 and 3
// the program scales what changed into a shared image of the scaled picture, in bands that
// the server copies into the window while the program draws the next. At other scales the
// picture is kept in a pixmap of the server at its own size; what changed is put there
// through shared memory and composited into the window scaled by XRender's nearest-pixel
// filter, so that the scaled pixels are written once, by the server. At scale 1 the changed
// parts go straight into the window.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/interactive/geometry.h"
#include "platform/sdl/displaysystem.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"

namespace sdl::x11 {

class ServerPicture final : public OwnPicture {
 public:
  // For a window on an X server with XRender 0.6 (transforms and filters) and shared memory,
  // whose visual has 32-bit pixels; null elsewhere (a remote server, an older one), where
  // the window's own surface presents instead.
  static std::unique_ptr<ServerPicture> open(SDL_Window* window);
  ServerPicture(const ServerPicture&) = delete;
  ServerPicture& operator=(const ServerPicture&) = delete;
  ~ServerPicture() override;

  // Whether the server's scaling gives exact squares at `scale` (up to the largest window's
  // scale, at the scales whose inverse the server's fixed point holds).
  static bool exact_at_scale(int scale);
  bool exact_at(int scale) const override { return exact_at_scale(scale); }

  // The pixels per point do not matter: X11 windows are sized in pixels.
  void show(const std::uint8_t* picture, int width, int height, const interactive::Placement& place,
            int output_width, int output_height, int pixels_per_point) override;

  void invalidate() override { whole_ = true; }

 private:
  struct Server;  // the X resources, their types kept out of this header
  explicit ServerPicture(std::unique_ptr<Server> server);

  std::unique_ptr<Server> server_;
  std::optional<vga::Scaler> scaler_;  // in the window's pixel format
  vga::Changes changes_;
  interactive::Placement place_;
  int output_width_ = 0, output_height_ = 0;
  int transform_scale_ = 0;  // the scale the source picture's transform is set for
  bool whole_ = true;
};

}  // namespace sdl::x11
