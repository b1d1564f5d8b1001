/*
 * Draws a picture of colour numbers into the window's surface and sends SDL the parts that
 * changed. Each show compares the surface and the placement with those remembered from the last
 * one; a difference, or a call to invalidate, makes it draw everything, borders included.
 */
#include "platform/sdl/surface.h"

#include <SDL_surface.h>

#include <algorithm>
#include <array>

#include "platform/vga/screen.h"

namespace sdl {

using vga::Area;

namespace {

// The 16 colours are converted once for each surface format, not for each pixel.
std::array<std::uint32_t, 16> colours_in(const SDL_PixelFormat* format) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    colours[i] = SDL_MapRGB(format, c.r, c.g, c.b);
  }
  return colours;
}

// Black where the picture does not reach: the bands above, below, left and right of it.
void clear_borders(SDL_Surface* s, const interactive::Placement& p) {
  const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
  // A 640 x 480 picture at scale 2 in 1920 x 1080 sits at 320, 60: the bands are 60 high above and
  // below, 320 wide left and right. A picture that fills the window gives empty bands, skipped
  // below.
  const SDL_Rect bands[4] = {{0, 0, s->w, p.y},
                             {0, p.y + p.height, s->w, s->h - p.y - p.height},
                             {0, p.y, p.x, p.height},
                             {p.x + p.width, p.y, s->w - p.x - p.width, p.height}};
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) SDL_FillRect(s, &band, black);
}

}  // namespace

bool Surface::suits(SDL_Window* window) {
  return SDL_BYTESPERPIXEL(SDL_GetWindowPixelFormat(window)) == 4;
}

bool Surface::size(SDL_Window* window, int& width, int& height) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr) return false;
  width = s->w;
  height = s->h;
  return true;
}

void Surface::show(SDL_Window* window, const std::uint8_t* picture, int width, int height,
                   const interactive::Placement& place) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  if (s == nullptr || s->format->BytesPerPixel != 4) return;
  // The scaler holds pixel values of one format, so it is made anew with the surface.
  if (s != surface_ || s->w != width_ || s->h != height_ || s->format->format != format_) {
    surface_ = s;
    width_ = s->w;
    height_ = s->h;
    format_ = s->format->format;
    scaler_.emplace(colours_in(s->format));
    whole_ = true;
  }
  if (place.x != place_.x || place.y != place_.y || place.scale != place_.scale) whole_ = true;
  place_ = place;
  std::vector<Area> parts = changes_.since(picture, width, height);
  if (whole_) parts = {{0, 0, width, height}};
  const Area shown = interactive::visible(place, width, height, s->w, s->h);

  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  if (whole_) clear_borders(s, place);
  std::vector<SDL_Rect> sent;
  for (const Area& part : parts) {
    const Area cut = interactive::intersect(part, shown);
    if (cut.width == 0 || cut.height == 0) continue;
    // Picture units become window pixels here: with place.x 320 and scale 2, column 10 lands at
    // 340, which is 1360 bytes into its row.
    const int x = place.x + cut.x * place.scale, y = place.y + cut.y * place.scale;
    auto* out = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
    scaler_->draw(picture, width, cut, place.scale, out, s->pitch);
    sent.push_back({x, y, cut.width * place.scale, cut.height * place.scale});
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);

  if (whole_) {
    SDL_UpdateWindowSurface(window);
  } else if (!sent.empty()) {
    SDL_UpdateWindowSurfaceRects(window, sent.data(), static_cast<int>(sent.size()));
  }
  whole_ = false;
}

}  // namespace sdl
