#include "platform/headless/png.h"

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/headless/files.h"
#include "platform/vga/screen.h"

namespace headless {

namespace {

// libpng reports errors by calling this, which must not return: back to the setjmp in
// encode, without a word on standard error (the caller reports the failure).
[[noreturn]] void onerror(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void onwarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, so that a longjmp back to it from inside libpng
// leaves nothing half-made: the palette and the row buffer come from the caller.
bool encode(std::FILE* file, int width, int height, const std::uint8_t* pixels,
            const png_color* colours, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onerror, onwarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, static_cast<int>(vga::palette.size()));
  png_write_info(png, info);
  const int bytes = (width + 1) / 2;  // two pixels a byte, the left one in the high nibble
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = pixels + static_cast<std::size_t>(y) * width;
    for (int i = 0; i < bytes; ++i) {
      // Colour numbers are 0-15: the low nibble is all a pixel holds.
      int left = line[2 * i] & 15;
      int right = 2 * i + 1 < width ? line[2 * i + 1] & 15 : 0;
      row[i] = static_cast<png_byte>(left << 4 | right);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void fillpng(NewFile& file, int width, int height, const std::uint8_t* pixels) {
  std::array<png_color, vga::palette.size()> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = png_color{vga::palette[i].r, vga::palette[i].g, vga::palette[i].b};
  }
  std::vector<png_byte> row((static_cast<std::size_t>(width) + 1) / 2);
  fill(file, [&](std::FILE* stream) {
    return encode(stream, width, height, pixels, colours.data(), row.data());
  });
}

void writepng(const std::filesystem::path& path, int width, int height,
              const std::uint8_t* pixels) {
  NewFile file(path);
  fillpng(file, width, height, pixels);
  file.place();
}

}  // namespace headless
