/*
 * Paints the display into a frame buffer while writing as little of it as it can. paint scales the
 * changed areas into memory_, a 32-bit image of the whole screen, and copy carries them on to the
 * caller's buffer in its own pixel size. drawn_ records what memory_ holds and buffers_ what each
 * frame buffer holds, so every buffer is brought up to date from its own last picture.
 */
#include "platform/console/painter.h"

#include <algorithm>
#include <cstring>

#include "platform/interactive/shown.h"
#include "platform/vga/screen.h"

namespace console {

Painter::Painter(int width, int height, const std::array<std::uint32_t, 16>& colours, int buffers,
                 int bytes)
    : width_(width),
      height_(height),
      bytes_(bytes),
      scaler_(colours),
      black_(colours[0]),
      screen_(interactive::place(width, height, vga::screenwidth, vga::screenheight)),
      memory_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colours[0]),
      buffers_(static_cast<std::size_t>(buffers)) {}

// The area is in screen pixels. pitch counts bytes and may include padding, while rows of memory_
// are exactly width_ pixels: at x 10, y 2 with 4 bytes, pitch 5504 and width 1366, out is 11048
// bytes in and in is 2742 pixels in.
void Painter::copy(const vga::Area& area, unsigned char* pixels, int pitch) const {
  for (int y = area.y; y < area.y + area.height; ++y) {
    unsigned char* out = pixels + static_cast<std::ptrdiff_t>(y) * pitch + area.x * bytes_;
    const std::uint32_t* in = memory_.data() + static_cast<std::ptrdiff_t>(y) * width_ + area.x;
    if (bytes_ == 4) {
      std::memcpy(out, in, static_cast<std::size_t>(area.width) * 4);
      continue;
    }
    // A row of narrower pixels is put together first: the buffer is written once, in order.
    row_.resize(static_cast<std::size_t>(area.width) * bytes_);
    unsigned char* to = row_.data();
    for (int x = 0; x < area.width; ++x) {
      // Low byte first: 0x1234 in two bytes is written as 0x34, 0x12.
      for (int b = 0; b < bytes_; ++b) *to++ = static_cast<unsigned char>(in[x] >> (8 * b));
    }
    std::memcpy(out, row_.data(), row_.size());
  }
}

bool Painter::paint(const pc::Display& display, std::uint32_t millis, int buffer,
                    unsigned char* pixels, int pitch) {
  const interactive::Shown shown =
      interactive::shown(display.graphics, *display.screen, display.text, millis, text_, screen_);
  const std::uint8_t* picture = shown.picture;
  const int width = shown.width, height = shown.height;
  const interactive::Placement& p = shown.place;
  const Kind kind = shown.text ? Kind::text : Kind::graphics;
  const int scale = p.scale;
  if (drawn_.kind != kind) {
    // What lies around the picture is black again.
    std::fill(memory_.begin(), memory_.end(), black_);
    drawn_ = Copy{{}, kind};
  }
  auto* memory = reinterpret_cast<unsigned char*>(memory_.data());
  const int memory_pitch = width_ * 4;
  // The result also decides the return value, whatever the buffer itself still needs.
  const std::vector<vga::Area> drawn = drawn_.changes.since(picture, width, height);
  for (const vga::Area& a : drawn) {
    scaler_.draw(picture, width, a, scale,
                 memory + static_cast<std::ptrdiff_t>(p.y + a.y * scale) * memory_pitch +
                     static_cast<std::ptrdiff_t>(p.x + a.x * scale) * 4,
                 memory_pitch);
  }
  Copy& target = buffers_.at(static_cast<std::size_t>(buffer));
  if (target.kind != kind) {
    // Between text and graphics the surroundings change too, so the whole screen is copied.
    copy({0, 0, width_, height_}, pixels, pitch);
    target = Copy{{}, kind};
    // The areas are not needed after a full copy; the call records this picture as the buffer's
    // latest.
    target.changes.since(picture, width, height);
    return !drawn.empty();
  }
  // With pictures A in buffer 0 and B in buffer 1, painting C into buffer 0 needs the changes from
  // A, not from B.
  for (const vga::Area& a : target.changes.since(picture, width, height)) {
    // With scale 2 and the picture at 40, 20, an 8x16 area at 16, 32 becomes 16x32 at 72, 84.
    copy({p.x + a.x * scale, p.y + a.y * scale, a.width * scale, a.height * scale}, pixels, pitch);
  }
  // A buffer may already hold the picture (it showed it two pictures ago) while the screen
  // shows another: what counts is whether the picture changed since it was last painted.
  return !drawn.empty();
}

}  // namespace console
