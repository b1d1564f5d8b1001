/*
 * Reads a PNG through libpng into a Decoded value that carries either the image or an error text.
 * readpng opens and closes the file, while decode does the parsing between those two steps.
 * Failures inside libpng come back by longjmp to the setjmp in decode, so callers check the error
 * field before trusting the rest.
 */
#include "tests/support/pngread.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace testsupport {

namespace {

[[noreturn]] void onerror(png_structp png, png_const_charp message) {
  auto* decoded = static_cast<Decoded*>(png_get_error_ptr(png));
  decoded->error = message;
  // libpng requires an error handler not to return, so this jumps to the setjmp in decode after
  // storing the message.
  png_longjmp(png, 1);
}
void onwarning(png_structp, png_const_charp) {}

void decode(std::FILE* file, Decoded& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &out, onerror, onwarning);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  // Taken before packing is set, so a 4-bit file reports 4 here though its pixels end up one per
  // byte.
  out.bitdepth = png_get_bit_depth(png, info);
  out.colourtype = png_get_color_type(png, info);
  if (out.colourtype != PNG_COLOR_TYPE_PALETTE) {
    out.error = "not an indexed-colour PNG";
    png_destroy_read_struct(&png, &info, nullptr);
    return;
  }
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i)
      out.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  png_set_packing(png);  // one byte per index, whatever the bit depth
  png_read_update_info(png, info);
  // Sized once before the row pointers are taken, since a later reallocation would leave them
  // dangling.
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y)
    rows.push_back(out.pixels.data() + static_cast<std::size_t>(y) * out.width);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

Decoded readpng(const std::filesystem::path& path) {
  Decoded out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    out.error = "cannot open " + path.string();
    return out;
  }
  decode(file, out);
  std::fclose(file);
  return out;
}

}  // namespace testsupport
