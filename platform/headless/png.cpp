#include "platform/headless/png.h"

#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/headless/files.h"
#include "platform/headless/pngdeflate.h"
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

// Two pixels a byte, the left one in the high nibble. Colour numbers are 0-15: the low
// nibble is all a pixel holds. Thirty-two pixels at a time where the processor has SSE2:
// in each pair of bytes read as one 16-bit lane (the left pixel low), a shift up by twelve
// keeps only the left pixel's nibble, at the top; the right one's, masked in place, joins it
// below, and a shift down by eight leaves the byte, which the lanes are narrowed to. Then eight
// at a time: in a word of eight colour numbers (the first in the lowest byte), each even
// byte takes its right neighbour into its low nibble, and the even bytes are gathered.
void packrow(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i right = _mm_set1_epi16(0x0F00);
  for (; x + 32 <= width; x += 32, out += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 16));
    const __m128i pa =
        _mm_srli_epi16(_mm_or_si128(_mm_slli_epi16(a, 12), _mm_and_si128(a, right)), 8);
    const __m128i pb =
        _mm_srli_epi16(_mm_or_si128(_mm_slli_epi16(b, 12), _mm_and_si128(b, right)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pa, pb));
  }
#endif
  for (; x + 8 <= width; x += 8, out += 4) {
    std::uint64_t w;
    std::memcpy(&w, in + x, 8);
    w &= 0x0F0F0F0F0F0F0F0Fu;
    w = ((w << 4) | (w >> 8)) & 0x00FF00FF00FF00FFu;
    w = (w | (w >> 8)) & 0x0000FFFF0000FFFFu;
    w = w | (w >> 16);
    const auto four = static_cast<std::uint32_t>(w);
    std::memcpy(out, &four, 4);
  }
  for (; x + 1 < width; x += 2)
    *out++ = static_cast<std::uint8_t>((in[x] & 15) << 4 | (in[x + 1] & 15));
  if (x < width) *out = static_cast<std::uint8_t>((in[x] & 15) << 4);
}

// The scanlines: each row a filter byte (0, none: the rows go to the compressor as they
// are, whose matches with the rows above do what filtering would), then its packed pixels.
void scanlines(int width, int height, const std::uint8_t* pixels,
               std::vector<std::uint8_t>& lines) {
  const auto w = static_cast<std::size_t>(width);
  const std::size_t row = (w + 1) / 2 + 1;
  lines.resize(row * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    lines[y * row] = 0;
    packrow(pixels + y * w, w, &lines[y * row + 1]);
  }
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
  scanlines(width, height, pixels, work.lines);
  // The IDAT chunk made in place: its length once the stream is there.
  const std::size_t start = out.size();
  bigendian(out, 0);
  out.insert(out.end(), {'I', 'D', 'A', 'T'});
  work.deflater.zlib_stream(work.lines.data(), work.lines.size(),
                            work.lines.size() / static_cast<std::size_t>(height), out);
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
