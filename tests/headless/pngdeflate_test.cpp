// The PNG compressor: every stream inflates (by zlib) to exactly its input, and replay's
// screens come out no more than a tenth larger than zlib's own level 6 makes them.
#include "platform/headless/pngdeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "control/brellix.h"
#include "platform/headless/backend.h"
#include "platform/headless/keys.h"
#include "platform/pc/run.h"
#include "platform/vga/textpicture.h"
#include "tests/headless/seed.h"

namespace {

using testseed::seed;

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  const int status =
      uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(status, Z_OK);
  out.resize(length);
  return out;
}

struct Input {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::size_t row;
};

// Inputs that reach every kind of symbol: literals of every value, runs, repeated rows,
// matches found by the hash at every distance up to the window and past it.
std::vector<Input> inputs() {
  std::mt19937 random(seed());
  std::vector<Input> all;
  all.push_back({"empty", {}, 1});
  all.push_back({"one byte", {0x5A}, 1});
  all.push_back({"zeros past the window", std::vector<std::uint8_t>(100000, 0), 321});
  std::vector<std::uint8_t> noise(70000);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(random());
  all.push_back({"noise", noise, 321});
  // Rows that repeat the one above, with a few bytes changed in some.
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < 480; ++y) {
    std::vector<std::uint8_t> row(321, 0x77);
    row[0] = 0;
    if (y % 3 == 0) row[1 + random() % 320] = static_cast<std::uint8_t>(random());
    if (y % 10 == 0) std::fill(row.begin() + 1, row.end(), 0x70);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  all.push_back({"repeated rows", rows, 321});
  // Pieces copied from random distances back, some beyond the window.
  std::vector<std::uint8_t> copies(noise.begin(), noise.begin() + 1000);
  while (copies.size() < 150000) {
    const std::size_t back = 1 + random() % std::min<std::size_t>(copies.size(), 40000);
    const std::size_t length = 1 + random() % 300;
    for (std::size_t i = 0; i < length; ++i) copies.push_back(copies[copies.size() - back]);
    copies.push_back(static_cast<std::uint8_t>(random()));
  }
  all.push_back({"copies", copies, 100});
  return all;
}

TEST(PngDeflate, EveryStreamInflatesToItsInput) {
  std::printf("seed %u (BRELLIX_TEST_SEED)\n", seed());
  for (const Input& input : inputs()) {
    SCOPED_TRACE(input.name);
    const std::vector<std::uint8_t> stream =
        headless::zlib_stream(input.bytes.data(), input.bytes.size(), input.row);
    EXPECT_EQ(inflated(stream, input.bytes.size()), input.bytes);
  }
}

// The scanlines of a picture as a PNG holds them: a filter byte of 0, two pixels a byte.
std::vector<std::uint8_t> scanlines(const std::uint8_t* pixels, int width, int height) {
  std::vector<std::uint8_t> lines;
  for (int y = 0; y < height; ++y) {
    lines.push_back(0);
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; x += 2)
      lines.push_back(static_cast<std::uint8_t>(row[x] << 4 | (x + 1 < width ? row[x + 1] : 0)));
  }
  return lines;
}

TEST(PngDeflate, ReplaysScreensStayWithinATenthOfZlibsLevel6) {
  // The start, the finer steps and back up to 4 in the start colour, then from the reset every
  // grid step, a colour, both overlays moved, the flipped bar, the text page.
  headless::Backend backend(
      {.keys =
           headless::keyscript("+ + + + - - * Right KP2 + + + + R - - - - - - - - - f T x").keys});
  headless::run(backend, brellix);
  ASSERT_GE(backend.screens().size(), 25u);
  auto picture = std::make_unique<vga::TextPicture>();
  for (const headless::Shot& shot : backend.screens()) {
    SCOPED_TRACE("screen " + std::to_string(shot.number));
    std::vector<std::uint8_t> lines;
    if (shot.graphics) {
      lines = scanlines(shot.screen.pixels.data(), vga::screenwidth, vga::screenheight);
    } else {
      vga::rendertext(shot.text, 0, *picture);
      lines = scanlines(picture->data(), vga::textpixelwidth, vga::textpixelheight);
    }
    std::vector<std::uint8_t> zlib(compressBound(static_cast<uLong>(lines.size())));
    uLongf theirs = static_cast<uLongf>(zlib.size());
    ASSERT_EQ(compress2(zlib.data(), &theirs, lines.data(), static_cast<uLong>(lines.size()), 6),
              Z_OK);
    const std::size_t row =
        lines.size() / (shot.graphics ? vga::screenheight : vga::textpixelheight);
    const std::vector<std::uint8_t> ours = headless::zlib_stream(lines.data(), lines.size(), row);
    EXPECT_EQ(inflated(ours, lines.size()), lines);
    EXPECT_LE(ours.size() * 10, theirs * 11) << ours.size() << " bytes against zlib's " << theirs;
  }
}

}  // namespace
