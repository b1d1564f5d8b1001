#include "platform/headless/png.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/headless/files.h"
#include "platform/headless/pngdeflate.h"
#include "platform/headless/pngrows.h"
#include "platform/vga/screen.h"

namespace headless {

namespace {

void bigendian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its length, type and data, then the CRC-32 of type and data.
void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
           std::size_t size) {
  bigendian(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  if (size > 0) out.insert(out.end(), data, data + size);
  bigendian(out, static_cast<std::uint32_t>(
                     crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// What a screen's PNG is made in, kept from one screen to the next: fresh pages for each
// would cost about as much again as the encoding.
struct Workspace {
  std::vector<std::uint8_t> lines, file;
  Deflater deflater;
};

Workspace& workspace() {
  static thread_local Workspace kept;
  return kept;
}

// The whole file into the workspace's `file`.
const std::vector<std::uint8_t>& encode(int width, int height, const std::uint8_t* pixels) {
  Workspace& work = workspace();
  std::vector<std::uint8_t>& out = work.file;
  out.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  std::vector<std::uint8_t> header;
  bigendian(header, static_cast<std::uint32_t>(width));
  bigendian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {4, 3, 0, 0, 0});  // bit depth 4, palette; deflate; no interlace
  chunk(out, "IHDR", header.data(), header.size());
  std::array<std::uint8_t, 3 * vga::palette.size()> colours;
  for (std::size_t i = 0; i < vga::palette.size(); ++i) {
    colours[3 * i] = vga::palette[i].r;
    colours[3 * i + 1] = vga::palette[i].g;
    colours[3 * i + 2] = vga::palette[i].b;
  }
  chunk(out, "PLTE", colours.data(), colours.size());
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  work.lines.resize(scanline_bytes(w) * h);
  pack_scanlines(pixels, w, h, work.lines.data());
  // The IDAT chunk made in place: its length once the stream is there.
  const std::size_t start = out.size();
  bigendian(out, 0);
  out.insert(out.end(), {'I', 'D', 'A', 'T'});
  work.deflater.zlib_stream(work.lines.data(), work.lines.size(), scanline_bytes(w), out);
  const auto length = static_cast<std::uint32_t>(out.size() - start - 8);
  for (int i = 0; i < 4; ++i)
    out[start + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
  bigendian(out, static_cast<std::uint32_t>(
                     crc32(0, out.data() + start + 4, static_cast<uInt>(length + 4))));
  chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodepng(int width, int height, const std::uint8_t* pixels) {
  return encode(width, height, pixels);
}

void fillpng(NewFile& file, int width, int height, const std::uint8_t* pixels) {
  const std::vector<std::uint8_t>& bytes = encode(width, height, pixels);
  fill(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void writepng(const std::filesystem::path& path, int width, int height,
              const std::uint8_t* pixels) {
  NewFile file(path);
  fillpng(file, width, height, pixels);
  file.place();
}

}  // namespace headless
