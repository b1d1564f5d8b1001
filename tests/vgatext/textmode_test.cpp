// The console's text mode: where writing puts the characters and the cursor.
#include "platform/vga/textmode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mismatches.h"

namespace {

using vga::textcolumns;
using vga::textrows;

// On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, which gives an empty
// string. Spaces that were really written at the end of a row are dropped as well.
std::string rowtext(const vga::TextMode& text, int row) {
  std::string line;
  for (int column = 0; column < textcolumns; ++column) line += text.at(row, column).character;
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(TextModeTest, ResetBlanksEveryCellAndHomesTheCursor) {
  // Every field is moved off its reset value first, and the last cell of the screen is among those
  // changed, so a reset that skips something shows up.
  vga::TextMode text;
  text.attribute = 0x1E;
  text.cursorrow = 12;
  text.cursorcolumn = 40;
  text.at(3, 4) = {'x', 0x4F};
  text.at(24, 79) = {'y', 0x70};
  vga::resettext(text);
  // The callback gets the column first, while text.at takes the row first.
  EXPECT_TRUE(testsupport::eachcell(textcolumns, textrows, [&](int column, int row) {
    const vga::Cell& cell = text.at(row, column);
    return testsupport::differs(column, row, cell.character, ' ') +
           testsupport::differs(column, row, cell.attribute, 7);
  }));
  EXPECT_EQ(text.cursorrow, 0);
  EXPECT_EQ(text.cursorcolumn, 0);
  EXPECT_EQ(text.attribute, 7);
}

struct Write {
  const char* what;
  int row, column;  // cursor before
  std::string bytes;
  int endrow, endcolumn;          // cursor after
  std::vector<std::string> rows;  // rows from `row` on, trailing blanks dropped
};

// The expected positions follow from single steps. In "ab\ncd" the line feed goes to row 1 but
// stays in column 2, so c lands there and the cursor ends in column 4. In "xyz" from column 78, x
// and y take columns 78 and 79, and z starts row 6. The bytes are passed as a C string, so a zero
// byte would end the text early.
const Write writes[] = {
    {"text advances the cursor", 0, 0, "ab", 0, 2, {"ab"}},
    {"line feed keeps the column", 0, 0, "ab\ncd", 1, 4, {"ab", "  cd"}},
    {"carriage return goes to column 0", 0, 0, "abc\rX", 0, 1, {"Xbc"}},
    {"the page's line end starts a new line", 2, 0, "one\n\rtwo", 3, 3, {"one", "two"}},
    {"the last column wraps to the next row",
     5,
     78,
     "xyz",
     6,
     1,
     {std::string(78, ' ') + "xy", "z"}},
    {"a full row leaves the cursor on the next",
     0,
     0,
     std::string(80, 'x'),
     1,
     0,
     {std::string(80, 'x'), ""}},
    {"backspace steps back without erasing", 0, 0, "ab\bX", 0, 2, {"aX"}},
    {"backspace stops at column 0", 1, 0, "\bX", 1, 1, {"X"}},
    {"the bell writes nothing", 0, 0, "a\ab", 0, 2, {"ab"}},
    {"other control bytes show as their pictures", 0, 0, "\x01\x1B\t", 0, 3, {"\x01\x1B\t"}},
};

TEST(TextModeTest, WritesAtTheCursor) {
  for (const Write& w : writes) {
    vga::TextMode text;
    text.cursorrow = w.row;
    text.cursorcolumn = w.column;
    // Differs from the reset attribute 7, so that written cells can be told from untouched ones.
    text.attribute = 0x1E;
    vga::writetext(text, w.bytes.c_str());
    EXPECT_EQ(text.cursorrow, w.endrow) << w.what;
    EXPECT_EQ(text.cursorcolumn, w.endcolumn) << w.what;
    for (std::size_t i = 0; i < w.rows.size(); ++i)
      EXPECT_EQ(rowtext(text, w.row + static_cast<int>(i)), w.rows[i]) << w.what << ", row " << i;
    // Every attribute: the written one under each character, the reset one elsewhere.
    EXPECT_TRUE(testsupport::eachcell(textcolumns, textrows, [&](int column, int row) {
      const vga::Cell& cell = text.at(row, column);
      // A space is taken for an untouched cell. This holds because no entry of the table writes a
      // space; one that did would need another check.
      return testsupport::differs(column, row, cell.attribute, cell.character == ' ' ? 7 : 0x1E);
    })) << w.what;
  }
}

struct Scroll {
  const char* what;
  int column;  // on the bottom row, after "bottom"
  std::string bytes;
  int endcolumn;
  std::string secondlast, last;
};

TEST(TextModeTest, LeavingTheBottomRowScrollsUpOneRow) {
  const Scroll scrolls[] = {
      {"by a line feed", 5, "\nab", 7, "bottom", "     ab"},
      {"by wrapping", 79, "pq", 1, "bottom" + std::string(73, ' ') + "p", "q"},
      {"by filling the last row", 6, std::string(74, '-'), 0, "bottom" + std::string(74, '-'), ""},
  };
  for (const Scroll& s : scrolls) {
    vga::TextMode text;
    // Marks the rows with A, B, C and so on in column 0, so that a scroll by exactly one row
    // leaves 'B' + row in each row.
    for (int row = 0; row < textrows; ++row)
      text.at(row, 0) = {static_cast<std::uint8_t>('A' + row), 0x07};
    text.cursorrow = textrows - 1;
    text.cursorcolumn = 0;
    text.attribute = 0x07;
    vga::writetext(text, "bottom");
    // Places the cursor by hand, so each case reaches the bottom edge its own way. From column 79,
    // p fills the last cell and q opens the new row; from column 6, 74 dashes fill the row
    // exactly, and the scroll comes at once, without waiting for another character.
    text.cursorcolumn = s.column;
    // A second attribute, so that a new row cleared with the old 0x07 fails the check at the end.
    text.attribute = 0x4E;
    vga::writetext(text, s.bytes.c_str());

    EXPECT_EQ(text.cursorrow, textrows - 1) << s.what;
    EXPECT_EQ(text.cursorcolumn, s.endcolumn) << s.what;
    // Stops before the last two rows, which hold the text and are compared whole below.
    for (int row = 0; row < textrows - 2; ++row)
      EXPECT_EQ(text.at(row, 0).character, 'B' + row) << s.what << ", row " << row;
    EXPECT_EQ(rowtext(text, textrows - 2), s.secondlast) << s.what;
    EXPECT_EQ(rowtext(text, textrows - 1), s.last) << s.what;
    for (int column = 0; column < textcolumns; ++column)
      EXPECT_EQ(text.at(textrows - 1, column).attribute, 0x4E)
          << s.what << ": the new row takes the current attribute, column " << column;
  }
}

// 24 lines ending "\n\r" and a last one of 79 characters fill the screen without scrolling.
TEST(TextModeTest, AFullPageFillsTheScreenExactly) {
  vga::TextMode text;
  std::vector<std::string> lines;
  for (int row = 0; row < textrows - 1; ++row) {
    // 79 characters leave the cursor in the last column of the same row. An 80th would wrap by
    // itself, and the "\n\r" would then skip a row.
    lines.push_back(std::string(1, static_cast<char>('A' + row)) + std::string(78, '.'));
    vga::writetext(text, (lines.back() + "\n\r").c_str());
  }
  // 6 + 73 is again 79 characters, so the cursor stops in the last cell; one more would scroll the
  // first line away.
  lines.push_back("PROMPT" + std::string(73, '-'));
  vga::writetext(text, lines.back().c_str());
  for (int row = 0; row < textrows; ++row) EXPECT_EQ(rowtext(text, row), lines[row]) << row;
  EXPECT_EQ(text.cursorrow, textrows - 1);
  EXPECT_EQ(text.cursorcolumn, textcolumns - 1);
}

}  // namespace
