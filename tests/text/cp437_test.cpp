// Code page 437 as Unicode, as the text screens are written out.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/text/utf8.h"

namespace {

TEST(Cp437Test, AsciiIsItselfAndEveryOtherByteItsOwnCharacter) {
  for (int byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(text::cp437[byte], char32_t(byte)) << byte;
  // 0x00 is a blank cell and reads as a space; all others differ.
  EXPECT_EQ(text::cp437[0x00], U' ');
  const std::set<char32_t> distinct(text::cp437.begin() + 1, text::cp437.end());
  EXPECT_EQ(distinct.size(), 255u);
}

TEST(Cp437Test, ThePicturesAndTheCharactersOfTheTextBox) {
  const struct {
    int byte;
    char32_t character;
  } known[] = {
      {0x01, U'☺'}, {0x0F, U'☼'}, {0x10, U'►'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x80, U'Ç'},
      {0xB3, U'│'}, {0xB4, U'┤'}, {0xBF, U'┐'}, {0xC0, U'└'}, {0xC3, U'├'}, {0xC4, U'─'},
      {0xD9, U'┘'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const auto& k : known) EXPECT_EQ(text::cp437[k.byte], k.character) << std::hex << k.byte;
}

// Typed characters back to bytes: ASCII and the code page's others, 0 where it has none.
TEST(Cp437Test, TypedCharactersFindTheirBytes) {
  for (int byte = 0x20; byte < 0x100; ++byte) {
    if (byte == 0x7F) continue;  // the house is a picture, not a typed character
    EXPECT_EQ(text::cp437_byte(text::cp437[byte]), byte) << byte;
  }
  EXPECT_EQ(text::cp437_byte(U'\u0151'), 0);  // ő: Latin-2, not on the PC
  EXPECT_EQ(text::cp437_byte(U'\t'), 0);
}

// Each length of UTF-8 there and back, and malformed bytes read as themselves without
// reading past the end.
TEST(Utf8Test, EncodesAndDecodesEveryLength) {
  for (char32_t c : {U'A', U'ä', U'─', U'😀'}) {
    const std::string bytes = text::utf8(c);
    std::string_view rest(bytes);
    EXPECT_EQ(text::nextcodepoint(rest), c);
    EXPECT_TRUE(rest.empty());
  }
  EXPECT_EQ(text::utf8(U'─'), "\xE2\x94\x80");
  std::string_view cut("\xE2\x94");  // a three-byte character cut short
  EXPECT_EQ(text::nextcodepoint(cut), char32_t{0x2 << 6 | 0x14});
  EXPECT_TRUE(cut.empty());
  std::string_view stray("\x80z");
  EXPECT_EQ(text::nextcodepoint(stray), char32_t{0x80});
  EXPECT_EQ(text::nextcodepoint(stray), U'z');
  EXPECT_EQ(text::nextcodepoint(stray), char32_t{0});
}

}  // namespace
