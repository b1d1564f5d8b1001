// Presenting on X11 with the X server doing the scaling. The picture is kept in a pixmap of
// the server at its own size; what changed is put there through shared memory (a full
// frame 1.2 MB, a move a few kilobytes) and composited into the window scaled by XRender's
// nearest-pixel filter, so the scaled pixels are written once, by the server, and never
// travel to it. At scale 1 the changed parts go straight into the window. At scale 2 a
// small change (a move) is scaled by the program into a second shared image of the scaled
// picture and put into the window from there: a plain copy costs the server less than its
// scaling through a transform.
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
