/*
 * Widens rows of colour numbers into squares of 32-bit pixels with SSSE3 or AVX2 shuffles. The
 * entry functions choose streamed or cached stores by alignment; the block loops then repeat each
 * colour number `scale` times, look up and interleave the pixels' four bytes, and store the result
 * into all rows of the square. Both loops stop after the last whole block and return the count
 * drawn, so a narrower way can go on from there. On other processors the same functions report no
 * support and draw nothing.
 */
#include "platform/vga/scaler_x86.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#endif

namespace vga::x86 {

#if defined(__x86_64__) || defined(__i386__)

namespace {

// The shuffle that repeats each colour number `scale` times, for the `chunk`th 16 bytes of
// the repeated numbers: byte i takes colour number (16 * chunk + i) / scale.
void repeats(int scale, std::uint8_t (&masks)[largest_scale][16]) {
  // At scale 3, chunk 1 starts at repeated byte 16, and 16 / 3 = 5, so its mask runs 5, 5, 6, 6,
  // 6, 7 and so on. The largest entry is (16 * scale - 1) / scale = 15, within the 16 numbers
  // loaded. Masks from `scale` on stay unset and are not read.
  for (int chunk = 0; chunk < scale; ++chunk)
    for (int i = 0; i < 16; ++i)
      masks[chunk][i] = static_cast<std::uint8_t>((16 * chunk + i) / scale);
}

// The four bytes of 16 pixels interleaved into the pixels, in order, four to a register.
struct Sixteen {
  __m128i p[4];
};

// Expects `numbers` already masked to 0-15, since pshufb writes 0 where an index has its top bit
// set. The aligned loads rely on the alignas(16) of ByteTables.
__attribute__((target("ssse3"))) inline Sixteen look_up(const Scaler::ByteTables& t,
                                                        __m128i numbers) {
  const __m128i b0 =
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.bytes[0])), numbers);
  const __m128i b1 =
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.bytes[1])), numbers);
  const __m128i b2 =
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.bytes[2])), numbers);
  const __m128i b3 =
      _mm_shuffle_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(t.bytes[3])), numbers);
  // Bytes 0 and 1 of each pixel are paired, likewise 2 and 3, and joining the pairs as 16-bit
  // units completes the pixels: p[0] holds pixels 0-3, p[3] pixels 12-15.
  const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
  const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
  return {{_mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
           _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)}};
}

// One register's pixels into place: streamed (the place on a whole vector) or cached.
template <bool streamed>
__attribute__((target("ssse3"))) inline void put(unsigned char* at, __m128i pixels) {
  if constexpr (streamed) {
    // Faults on an address that is not a multiple of 16, so the streamed form is chosen only after
    // `aligned` has checked the row.
    _mm_stream_si128(reinterpret_cast<__m128i*>(at), pixels);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
  }
}

template <bool streamed>
__attribute__((target("avx2"))) inline void put(unsigned char* at, __m256i pixels) {
  if constexpr (streamed) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(at), pixels);
  } else {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), pixels);
  }
}

template <bool streamed>
__attribute__((target("ssse3"))) int ssse3_blocks(const Scaler::ByteTables& tables,
                                                  const std::uint8_t* colours, int count, int scale,
                                                  unsigned char* out, int pitchbytes) {
  std::uint8_t masks[largest_scale][16];
  repeats(scale, masks);
  const __m128i low4 = _mm_set1_epi8(15);
  const std::ptrdiff_t pitch = pitchbytes;
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m128i numbers =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + x)), low4);
    // Each colour number fills `scale` pixels of 4 bytes: at scale 2, number 16 starts at byte
    // 128.
    unsigned char* at = out + static_cast<std::ptrdiff_t>(x) * scale * 4;
    // A chunk is 16 pixels, or 64 bytes, of the widened row, and `scale` chunks use up the 16
    // colour numbers.
    for (int chunk = 0; chunk < scale; ++chunk, at += 64) {
      const __m128i repeated =
          scale == 1
              ? numbers
              : _mm_shuffle_epi8(numbers,
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks[chunk])));
      const Sixteen pixels = look_up(tables, repeated);
      unsigned char* row = at;
      // The rows of a square are alike, so one lookup serves them all.
      for (int k = 0; k < scale; ++k, row += pitch)
        for (int i = 0; i < 4; ++i) put<streamed>(row + 16 * i, pixels.p[i]);
    }
  }
  return x;
}

template <bool streamed>
__attribute__((target("avx2"))) int avx2_blocks(const Scaler::ByteTables& tables,
                                                const std::uint8_t* colours, int count, int scale,
                                                unsigned char* out, int pitchbytes) {
  std::uint8_t masks[largest_scale][16];
  repeats(scale, masks);
  __m256i t[4];
  // The 256-bit shuffle looks up within each 128-bit lane separately, so both lanes need their own
  // copy of the table.
  for (int b = 0; b < 4; ++b)
    t[b] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(tables.bytes[b])));
  const __m256i low4 = _mm256_set1_epi8(15);
  const std::ptrdiff_t pitch = pitchbytes;
  // Each 128-bit lane does the work of the SSSE3 way for its own 16 colour numbers: the
  // lower lane's pixels go to the first half of the 32 numbers' output, the upper's to the
  // second, 16 * scale pixels further.
  const std::ptrdiff_t half = std::ptrdiff_t{16} * scale * 4;
  int x = 0;
  for (; x + 32 <= count; x += 32) {
    const __m256i numbers =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + x)), low4);
    unsigned char* at = out + static_cast<std::ptrdiff_t>(x) * scale * 4;
    for (int chunk = 0; chunk < scale; ++chunk, at += 64) {
      const __m256i repeated =
          scale == 1
              ? numbers
              : _mm256_shuffle_epi8(numbers, _mm256_broadcastsi128_si256(_mm_loadu_si128(
                                                 reinterpret_cast<const __m128i*>(masks[chunk]))));
      const __m256i b0 = _mm256_shuffle_epi8(t[0], repeated),
                    b1 = _mm256_shuffle_epi8(t[1], repeated);
      const __m256i b2 = _mm256_shuffle_epi8(t[2], repeated),
                    b3 = _mm256_shuffle_epi8(t[3], repeated);
      const __m256i low01 = _mm256_unpacklo_epi8(b0, b1), high01 = _mm256_unpackhi_epi8(b0, b1);
      const __m256i low23 = _mm256_unpacklo_epi8(b2, b3), high23 = _mm256_unpackhi_epi8(b2, b3);
      // Unpacking also stays within the lanes: p0 holds pixels 0-3 of the lower lane's chunk and
      // pixels 0-3 of the upper lane's, which belong `half` bytes apart.
      const __m256i p0 = _mm256_unpacklo_epi16(low01, low23),
                    p1 = _mm256_unpackhi_epi16(low01, low23);
      const __m256i p2 = _mm256_unpacklo_epi16(high01, high23),
                    p3 = _mm256_unpackhi_epi16(high01, high23);
      // Pixels 0-7 and 8-15 of each lane's chunk, lower lane then upper.
      const __m256i first[2] = {_mm256_permute2x128_si256(p0, p1, 0x20),
                                _mm256_permute2x128_si256(p2, p3, 0x20)};
      // Selector 0x20 joins the two lower lanes, 0x31 the two upper ones.
      const __m256i second[2] = {_mm256_permute2x128_si256(p0, p1, 0x31),
                                 _mm256_permute2x128_si256(p2, p3, 0x31)};
      unsigned char* row = at;
      for (int k = 0; k < scale; ++k, row += pitch) {
        put<streamed>(row, first[0]);
        put<streamed>(row + 32, first[1]);
        // `half` is 64 * scale bytes, a multiple of 32, so these stores are aligned whenever the
        // row's start is.
        put<streamed>(row + half, second[0]);
        put<streamed>(row + half + 32, second[1]);
      }
    }
  }
  return x;
}

// Whether every store of a row block is on a whole vector of `bytes`: the row starts on one
// and the rows lie whole vectors apart (the blocks' stores are 64 bytes apart).
bool aligned(const unsigned char* out, int pitchbytes, std::uintptr_t bytes) {
  // The pitch counts too, because the square's further rows start at multiples of it: 2576 passes
  // for 16 bytes but not for 32, where the second row would start 16 bytes off.
  return reinterpret_cast<std::uintptr_t>(out) % bytes == 0 &&
         static_cast<std::uintptr_t>(pitchbytes) % bytes == 0;
}

}  // namespace

// Asked at run time, because the target attributes compile the vector code into x86 builds
// whatever processor they run on, and one without the instructions would stop at them.
bool has_ssse3() {
  return __builtin_cpu_supports("ssse3");
}

bool has_avx2() {
  return __builtin_cpu_supports("avx2");
}

// Without the alignment the wish to stream is dropped and the same pixels go through the cache.
int widen_ssse3(const Scaler::ByteTables& tables, const std::uint8_t* colours, int count, int scale,
                unsigned char* out, int pitchbytes, bool streamed) {
  return streamed && aligned(out, pitchbytes, 16)
             ? ssse3_blocks<true>(tables, colours, count, scale, out, pitchbytes)
             : ssse3_blocks<false>(tables, colours, count, scale, out, pitchbytes);
}

// Streaming here needs 32-byte alignment, so a row aligned only to 16 is written through the cache
// by this way while its remainder may still be streamed by the SSSE3 one.
int widen_avx2(const Scaler::ByteTables& tables, const std::uint8_t* colours, int count, int scale,
               unsigned char* out, int pitchbytes, bool streamed) {
  return streamed && aligned(out, pitchbytes, 32)
             ? avx2_blocks<true>(tables, colours, count, scale, out, pitchbytes)
             : avx2_blocks<false>(tables, colours, count, scale, out, pitchbytes);
}

// Non-temporal stores are weakly ordered, so a later ordinary store could become visible before
// them without this fence. One call after the last row covers the whole picture.
__attribute__((target("sse2"))) void streamed_stores_done() {
  _mm_sfence();
}

#else

bool has_ssse3() {
  return false;
}

bool has_avx2() {
  return false;
}

// Nothing drawn means that the caller's plain way takes the whole row.
int widen_ssse3(const Scaler::ByteTables&, const std::uint8_t*, int, int, unsigned char*, int,
                bool) {
  return 0;
}

int widen_avx2(const Scaler::ByteTables&, const std::uint8_t*, int, int, unsigned char*, int,
               bool) {
  return 0;
}

void streamed_stores_done() {}

#endif

}  // namespace vga::x86
