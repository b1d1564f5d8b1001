// The display painted into an output's buffers: at the largest whole scale, centred on
// black, each buffer brought up to date by what it lacks, and every change of the picture
// shown even where the buffer drawn into already held it.
#include "platform/console/painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vga/textmode.h"
#include "platform/vga/textpicture.h"

namespace {

// Distinct pixels for the colour numbers, and another for what nobody wrote.
std::array<std::uint32_t, 16> colours() {
  std::array<std::uint32_t, 16> c{};
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = 0x00111111u * static_cast<std::uint32_t>(i) + 0x77;
  return c;
}
constexpr std::uint32_t unwritten = 0xDEADBEEF;

struct Buffer {
  int width, height, pitch;  // pitch in pixels, wider than the width as a driver's may be
  std::vector<std::uint32_t> pixels;
  Buffer(int w, int h)
      : width(w),
        height(h),
        pitch(w + 16),
        pixels(static_cast<std::size_t>(pitch) * h, unwritten) {}
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(pixels.data()); }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * pitch + x]; }
};

// What the buffer must show: each picture pixel a square of `scale`, the picture's top-left
// at (left, top), black (colour 0) around it.
void expectshows(const Buffer& b, const std::uint8_t* picture, int width, int height, int scale,
                 int left, int top) {
  const auto c = colours();
  int wrong = 0;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const int px = x - left, py = y - top;
      const bool inside = px >= 0 && py >= 0 && px < width * scale && py < height * scale;
      const std::uint32_t expected = inside ? c[picture[(py / scale) * width + px / scale]] : c[0];
      if (b.at(x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << b.at(x, y)
                      << ", not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A picture whose flips and swaps show: a few pixels near the corners, a bar across.
vga::Screen lopsided(std::uint8_t colour) {
  vga::Screen s{};
  s.at(0, 0) = 15;
  s.at(639, 0) = 9;
  s.at(1, 479) = 12;
  for (int x = 100; x < 300; ++x) s.at(x, 200) = colour;
  return s;
}

pc::Display graphics(const vga::Screen& s) {
  return {true, &s, nullptr};
}

TEST(Painter, CentresTheLargestWholeScaleOnBlack) {
  // 1300 x 1000 holds scale 2 (1280 x 960) with 10 and 20 pixels to spare each way.
  console::Painter painter(1300, 1000, colours(), 1);
  Buffer b(1300, 1000);
  const vga::Screen s = lopsided(4);
  EXPECT_TRUE(painter.paint(graphics(s), 0, 0, b.bytes(), b.pitch * 4));
  EXPECT_EQ(painter.placement().scale, 2);
  expectshows(b, s.pixels.data(), 640, 480, 2, 10, 20);
}

TEST(Painter, EachBufferGetsWhatItLacksAndEveryChangeIsShown) {
  console::Painter painter(800, 600, colours(), 2);
  Buffer front(800, 600), back(800, 600);
  const vga::Screen coarse = lopsided(4), fine = lopsided(12);
  // As a finer grid and a coarser one again: the third picture is the one the back buffer
  // already holds, and must still be shown.
  EXPECT_TRUE(painter.paint(graphics(coarse), 0, 0, front.bytes(), front.pitch * 4));
  EXPECT_TRUE(painter.paint(graphics(fine), 0, 1, back.bytes(), back.pitch * 4));
  EXPECT_TRUE(painter.paint(graphics(coarse), 0, 0, front.bytes(), front.pitch * 4));
  expectshows(front, coarse.pixels.data(), 640, 480, 1, 80, 60);
  expectshows(back, fine.pixels.data(), 640, 480, 1, 80, 60);
  // The same picture again: nothing to show, though the other buffer is brought up to it.
  EXPECT_FALSE(painter.paint(graphics(coarse), 0, 1, back.bytes(), back.pitch * 4));
  expectshows(back, coarse.pixels.data(), 640, 480, 1, 80, 60);
}

// A frame buffer of 24 or 16 bits a pixel gets each pixel's low bytes, in memory order.
TEST(Painter, NarrowerPixels) {
  for (const int bytes : {3, 2}) {
    SCOPED_TRACE(bytes);
    const auto c = colours();
    console::Painter painter(700, 500, c, 1, bytes);
    const int pitch = 700 * bytes + 12;
    std::vector<unsigned char> b(static_cast<std::size_t>(pitch) * 500, 0xEE);
    const vga::Screen s = lopsided(5);
    painter.paint(graphics(s), 0, 0, b.data(), pitch);
    int wrong = 0;
    for (int y = 0; y < 500; ++y) {
      for (int x = 0; x < 700; ++x) {
        const bool inside = x >= 30 && y >= 10 && x < 670 && y < 490;
        const std::uint32_t colour = inside ? c[s.at(x - 30, y - 10)] : c[0];
        for (int k = 0; k < bytes; ++k) {
          const auto expected = static_cast<unsigned char>(colour >> (8 * k));
          if (b[static_cast<std::size_t>(y) * pitch + x * bytes + k] != expected) ++wrong;
        }
      }
      // Past the row's pixels the buffer is left alone.
      for (int k = 700 * bytes; k < pitch; ++k) {
        if (b[static_cast<std::size_t>(y) * pitch + k] != 0xEE) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The text mode keeps the pattern's scale and sits in the middle of its place, with black
// above and below where the pattern was; back in graphics, the pattern is whole again.
TEST(Painter, TheTextModeInThePatternsPlace) {
  console::Painter painter(1400, 1000, colours(), 2);
  Buffer b0(1400, 1000), b1(1400, 1000);
  const vga::Screen s = lopsided(14);
  painter.paint(graphics(s), 0, 0, b0.bytes(), b0.pitch * 4);
  vga::TextMode text{};
  vga::resettext(text);
  vga::writetext(text, "Brellix");
  const pc::Display page{false, &s, &text};
  EXPECT_TRUE(painter.paint(page, 0, 1, b1.bytes(), b1.pitch * 4));
  vga::TextPicture picture{};
  vga::rendertext(text, 0, picture);
  expectshows(b1, picture.data(), 640, 400, 2, 60, 20 + 80);
  // The buffer that showed the pattern gets the text page whole.
  EXPECT_FALSE(painter.paint(page, 0, 0, b0.bytes(), b0.pitch * 4));
  expectshows(b0, picture.data(), 640, 400, 2, 60, 20 + 80);
  EXPECT_TRUE(painter.paint(graphics(s), 0, 1, b1.bytes(), b1.pitch * 4));
  expectshows(b1, s.pixels.data(), 640, 480, 2, 60, 20);
}

}  // namespace
