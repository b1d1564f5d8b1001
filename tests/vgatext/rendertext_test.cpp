// The text mode as a picture: cell colours, blinking characters and the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/vga/fonts.h"
#include "platform/vga/textpicture.h"

namespace {

using vga::textpixelwidth;

class RenderTextTest : public testing::Test {
 protected:
  RenderTextTest() {
    text.cursorrow = 24;
    text.cursorcolumn = 79;
    picture->fill(0xEE);  // no colour: shows pixels left unwritten
  }

  std::uint8_t pixel(int row, int column, int x, int y) const {
    return (*picture)[(row * 16 + y) * textpixelwidth + column * 8 + x];
  }

  // Checks every pixel of a cell: the glyph's set pixels in `ink`, the others in `paper`.
  void expectcell(int row, int column, std::uint8_t character, int ink, int paper,
                  const std::string& what) const {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool set = vga::font8x16[character][y] & (0x80 >> x);
        ASSERT_EQ(pixel(row, column, x, y), set ? ink : paper)
            << what << ": cell " << row << "," << column << " pixel " << x << "," << y;
      }
  }

  vga::TextMode text;
  std::unique_ptr<vga::TextPicture> picture = std::make_unique<vga::TextPicture>();
};

TEST_F(RenderTextTest, EveryCellInItsForegroundAndBackground) {
  text.at(0, 0) = {'A', 0x1E};   // yellow on blue
  text.at(3, 40) = {'g', 0x70};  // black on light grey
  text.at(24, 0) = {0xB3, 0x0C};
  vga::rendertext(text, 0, *picture);
  expectcell(0, 0, 'A', 14, 1, "attribute 0x1E");
  expectcell(3, 40, 'g', 0, 7, "attribute 0x70");
  expectcell(24, 0, 0xB3, 12, 0, "attribute 0x0C");
  expectcell(0, 1, ' ', 7, 0, "the default");
  EXPECT_TRUE(std::none_of(picture->begin(), picture->end(), [](auto p) { return p > 15; }))
      << "every pixel is written with a colour";
}

// Bit 7 blinks the foreground, 32 frames at 70 Hz on, 32 off; the background stays.
TEST_F(RenderTextTest, BlinkingCharactersShowInTheFirstHalfOfTheirPeriod) {
  struct Case {
    std::uint32_t millis;
    bool shown;
  };
  const Case cases[] = {{0, true}, {457, true}, {458, false}, {914, false}, {915, true}};
  for (const Case& c : cases) {
    text.at(5, 5) = {'W', 0xCE};  // blinking yellow on red
    text.at(5, 6) = {'W', 0x4E};  // the same without blinking
    vga::rendertext(text, c.millis, *picture);
    const std::string when = std::to_string(c.millis) + " ms";
    expectcell(5, 5, 'W', c.shown ? 14 : 4, 4, "blinking at " + when);
    expectcell(5, 6, 'W', 14, 4, "not blinking at " + when);
  }
}

// The underline cursor: the cell's bottom two rows in its foreground, 16 frames on, 16 off.
TEST_F(RenderTextTest, TheCursorIsABlinkingUnderline) {
  struct Case {
    std::uint32_t millis;
    bool shown;
  };
  const Case cases[] = {{0, true}, {228, true}, {229, false}, {457, false}, {458, true}};
  for (const Case& c : cases) {
    text.cursorrow = 7;
    text.cursorcolumn = 12;
    text.at(7, 12) = {'a', 0x2B};  // light cyan on green
    vga::rendertext(text, c.millis, *picture);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool ink = vga::font8x16['a'][y] & (0x80 >> x);
        const bool underline = c.shown && y >= 14;
        ASSERT_EQ(pixel(7, 12, x, y), underline || ink ? 11 : 2)
            << c.millis << " ms, pixel " << x << "," << y;
      }
    expectcell(7, 11, ' ', 7, 0, "left of the cursor");
    expectcell(7, 13, ' ', 7, 0, "right of the cursor");
    expectcell(8, 12, ' ', 7, 0, "below the cursor");
  }
}

// A back-end that redraws the text mode at nextblink sees every change of the picture and
// wakes for nothing else: the picture is the same up to it and differs at it.
TEST_F(RenderTextTest, NextBlinkIsWhenThePictureChanges) {
  text.at(0, 0) = {'B', 0x8F};  // blinking white
  auto before = std::make_unique<vga::TextPicture>();
  for (std::uint32_t millis : {0u, 1u, 228u, 229u, 500u, 913u, 60000u}) {
    const std::uint32_t next = vga::nextblink(millis);
    ASSERT_GT(next, millis);
    vga::rendertext(text, millis, *before);
    vga::rendertext(text, next - 1, *picture);
    EXPECT_EQ(*before, *picture) << millis << " ms up to " << next - 1;
    vga::rendertext(text, next, *picture);
    EXPECT_NE(*before, *picture) << millis << " ms, then " << next;
  }
}

}  // namespace
