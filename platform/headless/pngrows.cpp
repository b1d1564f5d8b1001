#include "platform/headless/pngrows.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace headless {

namespace {

// Each path packs the pixels it takes a whole step at a time and says how many; the
// narrower ones go on from there.

#if defined(__x86_64__)
// Sixty-four pixels a step: each pair's two bytes, read as one 16-bit lane (the left pixel
// low), multiplied by 16 and 1 and added (pmaddubsw) give the byte; the lanes are narrowed
// (within each half of the register, so the halves are put back in order).
__attribute__((target("avx2"))) std::size_t pack_avx2(const std::uint8_t* in, std::size_t width,
                                                      std::uint8_t* out) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i weights = _mm256_set1_epi16(0x0110);
  std::size_t x = 0;
  for (; x + 64 <= width; x += 64, out += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x + 32));
    const __m256i pa = _mm256_maddubs_epi16(_mm256_and_si256(a, nibble), weights);
    const __m256i pb = _mm256_maddubs_epi16(_mm256_and_si256(b, nibble), weights);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pa, pb), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
  }
  return x;
}

// Thirty-two pixels a step: in each pair of bytes read as one 16-bit lane (the left pixel
// low), a shift up by twelve keeps only the left pixel's nibble, at the top; the right
// one's, masked in place, joins it below, and a shift down by eight leaves the byte, which
// the lanes are narrowed to.
std::size_t pack_sse2(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
  const __m128i right = _mm_set1_epi16(0x0F00);
  std::size_t x = 0;
  for (; x + 32 <= width; x += 32, out += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 16));
    const __m128i pa =
        _mm_srli_epi16(_mm_or_si128(_mm_slli_epi16(a, 12), _mm_and_si128(a, right)), 8);
    const __m128i pb =
        _mm_srli_epi16(_mm_or_si128(_mm_slli_epi16(b, 12), _mm_and_si128(b, right)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pa, pb));
  }
  return x;
}
#endif

// Eight at a time: in a word of eight colour numbers (the first in the lowest byte), each
// even byte takes its right neighbour into its low nibble, and the even bytes are
// gathered; then a pair at a time, and a last pixel alone.
void pack_plain(const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
  std::size_t x = 0;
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

void pack_row(Simd simd, const std::uint8_t* in, std::size_t width, std::uint8_t* out) {
  std::size_t x = 0;
#if defined(__x86_64__)
  if (simd == Simd::avx2) x = pack_avx2(in, width, out);
  if (simd >= Simd::sse2) x += pack_sse2(in + x, width - x, out + x / 2);
#else
  (void)simd;
#endif
  pack_plain(in + x, width - x, out + x / 2);
}

}  // namespace

void pack_scanlines(Simd simd, const std::uint8_t* pixels, std::size_t width, std::size_t height,
                    std::uint8_t* lines) {
  const std::size_t row = scanline_bytes(width);
  for (std::size_t y = 0; y < height; ++y) {
    lines[y * row] = 0;
    pack_row(simd, pixels + y * width, width, lines + y * row + 1);
  }
}

void pack_scanlines(const std::uint8_t* pixels, std::size_t width, std::size_t height,
                    std::uint8_t* lines) {
  pack_scanlines(widest_simd(), pixels, width, height, lines);
}

}  // namespace headless
