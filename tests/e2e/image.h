// Pictures as 0xRRGGBB pixels, for comparing what the X server shows with replay's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

// Decodes a PNG file (any format) into pixels; empty on failure.
Image readpng(const std::string& path);
bool writepng(const std::string& path, const Image& image);

// A black screen of the given size with `picture` on it, every pixel `scale` x `scale`
// physical pixels, its top-left corner at (x, y).
Image compose(int width, int height, const Image& picture, int x, int y, int scale);

// The number of pixels that differ, and the first of them; the sizes must match.
struct Difference {
  long count = 0;
  int x = -1, y = -1;
};
Difference compare(const Image& a, const Image& b);

}  // namespace e2e
