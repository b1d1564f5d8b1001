// The files of one screen: names, the text mode's character and attribute files, and the
// pictures.
#include "platform/headless/screenfiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "platform/vga/textpicture.h"
#include "tests/support/mismatches.h"
#include "tests/support/pngread.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace {

using testsupport::readfile;
using testsupport::readpng;
using testsupport::TempDir;

// Splits at line ends and drops them. A last line without one gets a marker, so "A\nB" gives "A"
// and "B<no line end>" and a comparison or length check fails visibly. Empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no line end>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Characters, not bytes: every byte that doesn't continue a UTF-8 sequence.
std::size_t characters(const std::string& utf8) {
  std::size_t count = 0;
  // U+2500, for instance, is E2 94 80: only E2 lacks the top bits 10, so the three bytes count
  // once.
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// Decodes text taken to be well-formed UTF-8; it doesn't check the sequences. A line end comes out
// as a code point like any other.
std::vector<char32_t> codepoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow: E2 lies between E0 and F0, so two.
    int more = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    // The mask keeps the lead byte's own bits: 1F, 0F or 07 for one, two or three followers. For
    // E2 94 80 that leaves 2, then 2 << 6 | 14 hex = 94 hex, then 2500 hex.
    char32_t c = more == 0 ? byte : byte & (0x3F >> more);
    for (int k = 1; k <= more && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    out.push_back(c);
    i += 1 + more;
  }
  return out;
}

// A text screen with a character of each kind in the corners and an attribute per row.
vga::TextMode sample() {
  // Cells not set below stay as resettext leaves them; the tests expect a space with attribute 07.
  // Positions are row first, then column.
  vga::TextMode text;
  vga::resettext(text);
  text.at(0, 0) = {'A', 0x1E};
  text.at(0, 1) = {0xC4, 0x07};   // a box-drawing line
  text.at(0, 79) = {0xDB, 0xF0};  // a full block, white background with blink
  text.at(24, 0) = {0x01, 0x0C};  // the smiling face
  text.at(24, 79) = {'z', 0x4A};
  text.at(12, 40) = {0x00, 0x00};
  return text;
}

TEST(ScreenFiles, NamesHaveFourDigitsAtLeast) {
  EXPECT_EQ(headless::screen_name(0), "0000");
  EXPECT_EQ(headless::screen_name(42), "0042");
  EXPECT_EQ(headless::screen_name(9999), "9999");
  // Four digits is a minimum, not a limit: a longer number is kept whole.
  EXPECT_EQ(headless::screen_name(12345), "12345");
}

TEST(ScreenFiles, CharactersAre25LinesOf80InUtf8) {
  vga::TextMode text = sample();
  auto rows = lines(headless::text_characters(text));
  ASSERT_EQ(rows.size(), 25u);
  for (const std::string& row : rows) EXPECT_EQ(characters(row), 80u) << row;
  EXPECT_TRUE(rows[0].starts_with("A\u2500 ")) << rows[0];
  EXPECT_TRUE(rows[0].ends_with(" \u2588")) << rows[0];
  EXPECT_TRUE(rows[24].starts_with("\u263A ")) << rows[24];
  EXPECT_TRUE(rows[24].ends_with(" z")) << rows[24];
  EXPECT_EQ(rows[5], std::string(80, ' '));
  // Decoded back, every cell's character is the code page's, in order: nothing shifted,
  // dropped or mis-encoded.
  std::vector<char32_t> decoded = codepoints(headless::text_characters(text));
  // 80 characters and a line end in each row. Fatal, since the loop below indexes by this layout.
  ASSERT_EQ(decoded.size(), 25u * 81u);
  // The callback gets the column first, while text.at takes the row first. The last cell is at 24
  // * 81 + 79 = 2023, just before the final line end.
  EXPECT_TRUE(testsupport::eachcell(80, 25, [&](int column, int row) {
    return testsupport::differs(column, row, static_cast<int>(decoded[row * 81 + column]),
                                static_cast<int>(text::cp437[text.at(row, column).character]));
  }));
}

TEST(ScreenFiles, AttributesAre25LinesOf160UppercaseHexDigits) {
  auto rows = lines(headless::text_attributes(sample()));
  ASSERT_EQ(rows.size(), 25u);
  for (const std::string& row : rows) {
    ASSERT_EQ(row.size(), 160u);
    EXPECT_EQ(row.find_first_not_of("0123456789ABCDEF"), std::string::npos) << row;
  }
  EXPECT_EQ(rows[0].substr(0, 6), "1E0707");
  // Two digits a cell, so 156 is where column 78 starts: an untouched 07, then F0 from the corner.
  EXPECT_EQ(rows[0].substr(156), "07F0");
  EXPECT_EQ(rows[24].substr(0, 4), "0C07");
  EXPECT_EQ(rows[24].substr(156), "074A");
  // Column 40 starts at digit 80. Starting at 78 shows its 00 between two untouched neighbours, so
  // a shift by one cell would be seen.
  EXPECT_EQ(rows[12].substr(78, 6), "070007");
}

TEST(ScreenFiles, AGraphicsScreenIsOnePng) {
  TempDir dir;
  auto shot = std::make_unique<headless::Shot>();
  shot->number = 3;
  shot->graphics = true;
  // A diagonal through all 16 colours that wraps at column 480: x = 500 lands in row 20 with
  // colour 4. Swapped pixels or a wrong row length would move it.
  for (int x = 0; x < 640; ++x) shot->screen.at(x, x % 480) = static_cast<std::uint8_t>(x % 16);
  headless::write_screen(dir.path(), *shot);
  auto png = readpng(dir / "0003.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_TRUE(png.pixels ==
              std::vector<std::uint8_t>(shot->screen.pixels.begin(), shot->screen.pixels.end()));
  // The two text files belong to text mode only.
  EXPECT_FALSE(std::filesystem::exists(dir / "0003.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "0003.attr"));
}

TEST(ScreenFiles, ATextScreenIsCharactersAttributesAndItsPicture) {
  TempDir dir;
  auto shot = std::make_unique<headless::Shot>();
  shot->number = 12;
  shot->graphics = false;
  shot->text = sample();
  headless::write_screen(dir.path(), *shot);
  // The content of both strings is tested above; here it only matters that they reach the files
  // unchanged.
  EXPECT_EQ(readfile(dir / "0012.txt"), headless::text_characters(shot->text));
  EXPECT_EQ(readfile(dir / "0012.attr"), headless::text_attributes(shot->text));
  auto picture = std::make_unique<vga::TextPicture>();
  // The expected picture comes from the same renderer, so this checks how it is stored and not how
  // characters are drawn.
  vga::rendertext(shot->text, 0, *picture);
  auto png = readpng(dir / "0012.png");
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 400);
  EXPECT_EQ(png.palette.size(), 16u);
  EXPECT_TRUE(png.pixels == std::vector<std::uint8_t>(picture->begin(), picture->end()));
}

}  // namespace
