// The scaler's WebAssembly vector way against its plain way, in the WebAssembly build: the
// same pixels for random parts of random pictures at scales 1 to 3 (the vector way draws
// scale 1, the rest of a row and other scales go the plain way), and nothing written
// outside the part. Colour numbers keep random high bits, which must not count. Built with
// emcc and run under node by scripts/web --test, with a seed (printed; a number as the
// first argument repeats it); exits non-zero on the first difference.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/vga/scaler.h"
#include "platform/web/rgba.h"

int main(int argc, char** argv) {
  using vga::Scaler;
  if (!Scaler::available(Scaler::Way::simd128) || Scaler::fastest() != Scaler::Way::simd128) {
    std::printf("scaler check: the build does not take the WebAssembly vector way\n");
    return 1;
  }
  const unsigned seed =
      argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : std::random_device{}();
  std::printf("scaler check: seed %u\n", seed);
  std::mt19937 random(seed);
  const Scaler scaler(web::rgbacolours());
  constexpr int width = 100, height = 40, guard = 0xA5;
  std::vector<std::uint8_t> picture(width * height);
  for (int round = 0; round < 3000; ++round) {
    for (std::uint8_t& number : picture) number = static_cast<std::uint8_t>(random());
    const int x = static_cast<int>(random() % width), y = static_cast<int>(random() % height);
    const vga::Area part{x, y, 1 + static_cast<int>(random() % (width - x)),
                         1 + static_cast<int>(random() % (height - y))};
    const int scale = 1 + static_cast<int>(random() % 3);
    const int pitch = width * scale * 4;
    std::vector<unsigned char> plain(static_cast<std::size_t>(pitch) * height * scale, guard);
    std::vector<unsigned char> vector = plain;
    const std::size_t at = static_cast<std::size_t>(y) * scale * pitch + x * scale * 4;
    scaler.draw(picture.data(), width, part, scale, plain.data() + at, pitch, Scaler::Way::plain);
    scaler.draw(picture.data(), width, part, scale, vector.data() + at, pitch,
                Scaler::Way::simd128);
    if (plain != vector) {
      std::printf("scaler check: the ways differ at scale %d for %d,%d %dx%d (seed %u)\n", scale,
                  part.x, part.y, part.width, part.height, seed);
      return 1;
    }
  }
  std::printf("scaler checks passed\n");
  return 0;
}
