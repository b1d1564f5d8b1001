#include "platform/vga/scaler.h"

#include <cstddef>
#include <cstring>

#include "platform/vga/scaler_x86.h"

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

bool Scaler::available(Way way) {
  switch (way) {
    case Way::plain:
      return true;
    case Way::ssse3:
      return x86::has_ssse3();
    case Way::avx2:
      return x86::has_avx2();
  }
  return false;
}

Scaler::Way Scaler::fastest() {
  static const Way way = available(Way::avx2)    ? Way::avx2
                         : available(Way::ssse3) ? Way::ssse3
                                                 : Way::plain;
  return way;
}

Scaler::Scaler(const std::array<std::uint32_t, 16>& colours, Stores stores)
    : single_(colours), pairs_{}, tables_{}, way_(fastest()), stores_(stores) {
  for (std::size_t i = 0; i < pairs_.size(); ++i)
    pairs_[i] = two_pixels(single_[i & 15], single_[i >> 4]);
  for (std::size_t i = 0; i < single_.size(); ++i) {
    unsigned char bytes[4];
    std::memcpy(bytes, &single_[i], sizeof bytes);
    for (std::size_t b = 0; b < 4; ++b) tables_.bytes[b][i] = bytes[b];
  }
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
                  unsigned char* out, int pitchbytes, Way way) const {
  if (scale > x86::largest_scale) way = Way::plain;
  const bool streamed = stores_ == Stores::streamed;
  const std::uint8_t* colours = picture + static_cast<std::ptrdiff_t>(part.y) * width + part.x;
  for (int y = 0; y < part.height;
       ++y, colours += width, out += std::ptrdiff_t{pitchbytes} * scale) {
    // The vector ways write whole blocks of the row into all of the square's rows...
    int done = 0;
    if (way == Way::avx2)
      done = x86::widen_avx2(tables_, colours, part.width, scale, out, pitchbytes, streamed);
    if (way != Way::plain)
      done += x86::widen_ssse3(tables_, colours + done, part.width - done, scale,
                               out + std::ptrdiff_t{done} * scale * 4, pitchbytes, streamed);
    if (done == part.width) continue;
    // ...and the plain way the rest into the first, the square's other rows copies of it.
    unsigned char* first = out + std::ptrdiff_t{done} * scale * 4;
    row(colours + done, part.width - done, scale, reinterpret_cast<std::uint32_t*>(first));
    const auto rowbytes =
        static_cast<std::size_t>(part.width - done) * scale * sizeof(std::uint32_t);
    for (int k = 1; k < scale; ++k)
      std::memcpy(first + std::ptrdiff_t{pitchbytes} * k, first, rowbytes);
  }
  if (streamed && way != Way::plain) x86::streamed_stores_done();
}

}  // namespace vga
