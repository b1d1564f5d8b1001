// Code page 437 as Unicode, as the text screens are written out.
#include "platform/vga/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Cp437Test, AsciiIsItselfAndEveryOtherByteItsOwnCharacter) {
  for (int byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(vga::cp437[byte], char32_t(byte)) << byte;
  // 0x00 is a blank cell and reads as a space; all others differ.
  EXPECT_EQ(vga::cp437[0x00], U' ');
  const std::set<char32_t> distinct(vga::cp437.begin() + 1, vga::cp437.end());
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
  for (const auto& k : known) EXPECT_EQ(vga::cp437[k.byte], k.character) << std::hex << k.byte;
}

}  // namespace
