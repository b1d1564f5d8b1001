#include "platform/headless/pngchecksum.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace headless {

namespace {

constexpr std::uint32_t modulus = 65521;

// The two sums so far; each path takes the bytes it can a whole step at a time and says how
// many, and the narrower ones go on from there.
struct Sums {
  std::uint32_t a = 1, b = 0;

  // A block of n bytes whose plain sum is `sum` and whose weighted sum (each byte once for
  // every place from it to the block's end) is `weighted`: the second sum gains the first
  // for every byte.
  void add_block(std::uint64_t n, std::uint64_t sum, std::uint64_t weighted) {
    b = static_cast<std::uint32_t>((b + n * a + weighted) % modulus);
    a = static_cast<std::uint32_t>((a + sum) % modulus);
  }
};

#if defined(__x86_64__)
// The sum of a register's four 32-bit lanes.
std::uint64_t lanes(__m128i v) {
  alignas(16) std::uint32_t s[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(s), v);
  return std::uint64_t{s[0]} + s[1] + s[2] + s[3];
}

// A wide register's two halves added.
__attribute__((target("avx2"))) __m128i halves(__m256i v) {
  return _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// Thirty-two bytes a piece, in blocks of at most 4096: as on the sixteen-byte path below,
// with the columns of each half of the register unpacked within it (so the low columns are
// bytes 0-7 and 16-23).
__attribute__((target("avx2"))) std::size_t adler_avx2(const std::uint8_t* data, std::size_t size,
                                                       Sums& sums) {
  constexpr std::size_t block = 4096;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low_weights =
      _mm256_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25, 16, 15, 14, 13, 12, 11, 10, 9);
  const __m256i high_weights =
      _mm256_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17, 8, 7, 6, 5, 4, 3, 2, 1);
  std::size_t done = 0;
  while (size - done >= 32) {
    const std::size_t n = std::min(size - done, block) / 32 * 32;
    const std::uint8_t* p = data + done;
    __m256i sum = zero, before = zero, low_columns = zero, high_columns = zero;
    for (std::size_t i = 0; i < n; i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      before = _mm256_add_epi32(before, sum);
      sum = _mm256_add_epi32(sum, _mm256_sad_epu8(v, zero));
      low_columns = _mm256_add_epi16(low_columns, _mm256_unpacklo_epi8(v, zero));
      high_columns = _mm256_add_epi16(high_columns, _mm256_unpackhi_epi8(v, zero));
    }
    const __m256i weighted = _mm256_add_epi32(_mm256_madd_epi16(low_columns, low_weights),
                                              _mm256_madd_epi16(high_columns, high_weights));
    sums.add_block(n, lanes(halves(sum)), 32 * lanes(halves(before)) + lanes(halves(weighted)));
    done += n;
  }
  return done;
}

// Sixteen bytes a piece, in blocks of at most 2048: their plain sum (psadbw), and each
// piece adds 16 times the sum of the pieces before it; the bytes' weights (16 for the first
// of a piece down to 1) are applied once a block, to each column's sum (pmaddwd), which in
// 128 pieces of bytes up to 255 stays within its signed 16 bits.
std::size_t adler_sse2(const std::uint8_t* data, std::size_t size, Sums& sums) {
  constexpr std::size_t block = 2048;
  const __m128i zero = _mm_setzero_si128();
  const __m128i low_weights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i high_weights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  std::size_t done = 0;
  while (size - done >= 16) {
    const std::size_t n = std::min(size - done, block) / 16 * 16;
    const std::uint8_t* p = data + done;
    __m128i sum = zero, before = zero, low_columns = zero, high_columns = zero;
    for (std::size_t i = 0; i < n; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      before = _mm_add_epi32(before, sum);
      sum = _mm_add_epi32(sum, _mm_sad_epu8(v, zero));
      low_columns = _mm_add_epi16(low_columns, _mm_unpacklo_epi8(v, zero));
      high_columns = _mm_add_epi16(high_columns, _mm_unpackhi_epi8(v, zero));
    }
    const __m128i weighted = _mm_add_epi32(_mm_madd_epi16(low_columns, low_weights),
                                           _mm_madd_epi16(high_columns, high_weights));
    sums.add_block(n, lanes(sum), 16 * lanes(before) + lanes(weighted));
    done += n;
  }
  return done;
}
#endif

// A byte at a time, in blocks of at most 5552 bytes: within one the sums stay within 32 bits.
void adler_plain(const std::uint8_t* data, std::size_t size, Sums& sums) {
  constexpr std::size_t block = 5552;
  std::uint32_t a = sums.a, b = sums.b;
  while (size > 0) {
    const std::size_t n = std::min(size, block);
    for (std::size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= modulus;
    b %= modulus;
    data += n;
    size -= n;
  }
  sums = {a, b};
}

}  // namespace

std::uint32_t adler32(Simd simd, const std::uint8_t* data, std::size_t size) {
  Sums sums;
  std::size_t done = 0;
#if defined(__x86_64__)
  if (simd == Simd::avx2) done = adler_avx2(data, size, sums);
  if (simd >= Simd::sse2) done += adler_sse2(data + done, size - done, sums);
#else
  (void)simd;
#endif
  adler_plain(data + done, size - done, sums);
  return sums.b << 16 | sums.a;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t size) {
  return adler32(widest_simd(), data, size);
}

}  // namespace headless
