#include "platform/vga/scaler.h"

#include <cstddef>
#include <cstring>

namespace vga {

namespace {

// Two 32-bit pixels as one 8-byte word in memory order: `first` at the lower address.
std::uint64_t two_pixels(std::uint32_t first, std::uint32_t second) {
  std::uint32_t both[2] = {first, second};
  std::uint64_t word;
  std::memcpy(&word, both, sizeof word);
  return word;
}

}  // namespace

Scaler::Scaler(const std::array<std::uint32_t, 16>& colours) : single_(colours), pairs_{} {
  for (std::size_t i = 0; i < pairs_.size(); ++i)
    pairs_[i] = two_pixels(single_[i & 15], single_[i >> 4]);
}

// One row of the picture, widened `scale` times, with one store per 8 bytes where it can.
void Scaler::row(const std::uint8_t* colours, int count, int scale, std::uint32_t* out) const {
  int x = 0;
  if (scale == 1) {
    for (; x + 1 < count; x += 2, out += 2) {
      const std::uint64_t two = pairs_[(colours[x] & 15) | (colours[x + 1] & 15) << 4];
      std::memcpy(out, &two, sizeof two);
    }
    if (x < count) *out = single_[colours[x] & 15];
    return;
  }
  if (scale == 2) {
    for (; x < count; ++x, out += 2) {
      const std::uint64_t two = pairs_[(colours[x] & 15) * 17];
      std::memcpy(out, &two, sizeof two);
    }
    return;
  }
  for (; x < count; ++x) {
    const std::uint32_t pixel = single_[colours[x] & 15];
    for (int k = 0; k < scale; ++k) *out++ = pixel;
  }
}

void Scaler::draw(const std::uint8_t* picture, int width, const Area& part, int scale,
                  unsigned char* out, int pitchbytes) const {
  const auto rowbytes = static_cast<std::size_t>(part.width) * scale * sizeof(std::uint32_t);
  const std::uint8_t* colours = picture + static_cast<std::ptrdiff_t>(part.y) * width + part.x;
  for (int y = 0; y < part.height; ++y, colours += width) {
    unsigned char* first = out;
    row(colours, part.width, scale, reinterpret_cast<std::uint32_t*>(first));
    out += pitchbytes;
    // The square's other rows are copies of its first.
    for (int k = 1; k < scale; ++k, out += pitchbytes) std::memcpy(out, first, rowbytes);
  }
}

}  // namespace vga
