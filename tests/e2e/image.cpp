/*
 * Converts between PNG files and pictures held as 0xRRGGBB words, row by row from the top, and
 * builds and compares such pictures in memory. Files pass through libpng's simplified API as
 * packed RGB, three bytes a pixel. A composed screen can be compared with a grabbed one pixel by
 * pixel.
 */
#include "tests/e2e/image.h"

#include <png.h>

namespace e2e {

Image readpng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return {};
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  // Bytes 0x12, 0x34, 0x56 become the pixel 0x123456.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] =
        std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return image;
}

bool writepng(const std::string& path, const Image& image) {
  std::vector<png_byte> bytes;
  bytes.reserve(image.pixels.size() * 3);
  for (std::uint32_t p : image.pixels) {
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

Image compose(int width, int height, const Image& picture, int x, int y, int scale) {
  Image screen{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int py = 0; py < picture.height * scale; ++py) {
    for (int px = 0; px < picture.width * scale; ++px) {
      const int sx = x + px, sy = y + py;
      // What falls outside the screen is cut off, so x and y may be negative.
      if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
      // Integer division repeats source pixels: at scale 2, px 0 and 1 both read column 0.
      screen.pixels[sy * width + sx] = picture.at(px / scale, py / scale);
    }
  }
  return screen;
}

Difference compare(const Image& a, const Image& b) {
  Difference d;
  // One more than a's pixel count, so unequal sizes never pass as 0 differences: a 640 x 480
  // picture gives 307201.
  if (a.width != b.width || a.height != b.height) return {a.width * a.height + 1, 0, 0};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      if (d.count++ == 0) {
        d.x = x;
        d.y = y;
      }
    }
  }
  return d;
}

}  // namespace e2e
