// The PNG's loops on every path this processor runs (plain, SSE2, AVX2) make the same bytes:
// the checksum agrees with zlib's and the scanlines with two pixels packed a byte by hand,
// at the lengths where each path hands over to the next. And the widest path is the one
// the processor reports.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/pngchecksum.h"
#include "platform/headless/pngrows.h"
#include "platform/headless/pngsimd.h"
#include "tests/headless/seed.h"

namespace {

using headless::Simd;
using testseed::seed;

// Whether this processor has AVX2, as the kernel lists its flags.
bool listed_avx2() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line);
    for (std::string word; words >> word;)
      if (word == "avx2") return true;
    return false;
  }
  return false;
}

TEST(PngPaths, TheWidestPathIsTheProcessors) {
#if defined(__x86_64__)
  EXPECT_EQ(headless::widest_simd(), listed_avx2() ? Simd::avx2 : Simd::sse2);
#else
  EXPECT_EQ(headless::widest_simd(), Simd::plain);
#endif
}

// Says so when a path is left unchecked because this processor lacks it.
void note_paths_not_run() {
  if (headless::widest_simd() < Simd::avx2)
    GTEST_SKIP() << "this processor lacks AVX2: only the paths up to "
                 << headless::simd_name(headless::widest_simd()) << " were checked";
}

TEST(PngPaths, EveryPathSumsAsZlibDoes) {
  std::printf("seed %u (BRELLIX_TEST_SEED)\n", seed());
  std::mt19937 random(seed());
  // Around the pieces and blocks each path sums in (16 and 2048, 32 and 4096, 5552), with
  // bytes as large as they come.
  for (const std::size_t size :
       {0,    1,    15,   16,   17,   31,   32,   33,   47,   48,   63,   64,     65,
        2047, 2048, 2049, 4095, 4096, 4097, 4127, 4128, 5552, 5553, 8192, 100000, 154080}) {
    for (const bool full : {true, false}) {
      std::vector<std::uint8_t> bytes(size, 0xFF);
      if (!full)
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
      const uLong theirs = adler32(1, bytes.data(), static_cast<uInt>(bytes.size()));
      for (const Simd simd : headless::runnable_simd())
        EXPECT_EQ(headless::adler32(simd, bytes.data(), bytes.size()), theirs)
            << headless::simd_name(simd) << ", " << size
            << (full ? " bytes of 0xFF" : " random bytes");
    }
  }
  note_paths_not_run();
}

// The scanlines packed a pixel at a time.
std::vector<std::uint8_t> by_hand(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                  std::size_t height) {
  std::vector<std::uint8_t> lines;
  for (std::size_t y = 0; y < height; ++y) {
    lines.push_back(0);
    for (std::size_t x = 0; x < width; x += 2) {
      const int left = pixels[y * width + x] & 15;
      const int right = x + 1 < width ? pixels[y * width + x + 1] & 15 : 0;
      lines.push_back(static_cast<std::uint8_t>(left << 4 | right));
    }
  }
  return lines;
}

TEST(PngPaths, EveryPathPacksTheScanlinesAlike) {
  std::printf("seed %u (BRELLIX_TEST_SEED)\n", seed());
  std::mt19937 random(seed());
  // Every width up to past two of the widest steps, so that each step meets every tail, and
  // the screens' own; the bytes random, high nibbles too (only the low one counts).
  std::vector<std::size_t> widths;
  for (std::size_t w = 1; w <= 200; ++w) widths.push_back(w);
  widths.insert(widths.end(), {319, 320, 321, 639, 640, 641});
  for (const std::size_t width : widths) {
    const std::size_t height = 3;
    std::vector<std::uint8_t> pixels(width * height);
    for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random());
    const std::vector<std::uint8_t> expected = by_hand(pixels, width, height);
    ASSERT_EQ(expected.size(), headless::scanline_bytes(width) * height);
    for (const Simd simd : headless::runnable_simd()) {
      // One byte past the end shows a path that writes beyond its scanlines.
      std::vector<std::uint8_t> lines(expected.size() + 1, 0xA5);
      headless::pack_scanlines(simd, pixels.data(), width, height, lines.data());
      EXPECT_EQ(lines.back(), 0xA5) << headless::simd_name(simd) << ", width " << width;
      lines.pop_back();
      EXPECT_EQ(lines, expected) << headless::simd_name(simd) << ", width " << width;
    }
  }
  note_paths_not_run();
}

}  // namespace
