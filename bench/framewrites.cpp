#include "bench/framewrites.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "bench/gridlines.h"
#include "draw/overlays.h"
#include "platform/vga/raster.h"
#include "platform/vga/screen.h"

namespace bench {

namespace {

constexpr std::uint8_t untouched = 0xFF;  // no colour number
constexpr int thick = 3;

// The pixels one primitive covers: drawn alone on an untouched screen, then counted.
std::size_t covered(const std::function<void(vga::Raster&)>& draw) {
  auto screen = std::make_unique<vga::Screen>();
  screen->pixels.fill(untouched);
  vga::Raster raster(*screen);
  raster.pen.thickness = thick;
  draw(raster);
  const vga::Screen& drawn = raster.screen();  // with the held-back vertical lines
  return static_cast<std::size_t>(std::count_if(drawn.pixels.begin(), drawn.pixels.end(),
                                                [](std::uint8_t p) { return p != untouched; }));
}

}  // namespace

std::size_t framewrites() {
  std::size_t bytes = std::size_t{vga::screenwidth} * vga::screenheight;  // cleardevice
  for (const GridLine& l : gridlines(1))
    bytes += covered([&](vga::Raster& r) { r.line(l.x1, l.y1, l.x2, l.y2); });
  constexpr int circles[5][3] = {
      {320, 240, 218}, {65, 65, 55}, {575, 65, 55}, {65, 415, 55}, {575, 415, 55}};
  for (const auto& c : circles)
    bytes += covered([&](vga::Raster& r) { r.circle(c[0], c[1], c[2]); });

  // The colour bar at its starting place: saved, cleared, 16 swatches and their thick
  // outlines, saved again.
  constexpr int barx = 113, bary = 340;
  bytes += 3 * std::size_t{barwidth} * barheight;
  for (int i = 0; i < 16; ++i) {
    const int left = barx + 26 * i;
    bytes += covered([&](vga::Raster& r) { r.bar(left, bary, left + 24, bary + 30); });
    bytes += covered([&](vga::Raster& r) { r.rectangle(left, bary, left + 24, bary + 30); });
  }

  // The legend box: saved, cleared, its text, saved again. Its text pixels are the lit
  // ones of the program's own snapshot of the drawn box, which lies on black; the few in
  // the text's last column and row fall outside the box and are not counted.
  bytes += 3 * std::size_t{textwidth} * textheight;
  const auto* image = static_cast<const std::uint8_t*>(overlays.textimg) + 4;
  bytes += static_cast<std::size_t>(
      std::count_if(image, image + textwidth * textheight, [](std::uint8_t p) { return p != 0; }));
  return bytes;
}

}  // namespace bench
