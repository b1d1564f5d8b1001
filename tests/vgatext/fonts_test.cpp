// The font tables: every code page 437 character drawn, the box-drawing characters meeting
// their neighbours, and a few shapes that betray a misplaced or substituted glyph.
#include "platform/vga/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace {

using Rows = std::span<const std::uint8_t>;

// Pairs a font table with its name and row count, so that one set of tests runs over both. The
// captureless lambdas in the table below convert to the plain function pointer, which hides the
// different row counts of the two tables.
struct Font {
  const char* name;
  int height;
  // Gives a view of the character's rows, top row first, with bit 0x80 as the leftmost pixel. The
  // index is used as it comes, so byte must be 0 to 255.
  Rows (*glyph)(int byte);
};

const Font fonts[] = {
    {"font8x8", 8, [](int byte) { return Rows(vga::font8x8[byte]); }},
    {"font8x16", 16, [](int byte) { return Rows(vga::font8x16[byte]); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Font.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const Font& font, std::ostream* out) {
  *out << font.name;
}

class FontTest : public testing::TestWithParam<Font> {};

// The name becomes the suffix of each test, as in Both/FontTest.KnownShapes/font8x8. GoogleTest
// accepts only letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Both, FontTest, testing::ValuesIn(fonts),
                         [](const auto& info) { return std::string(info.param.name); });

bool blank(Rows rows) {
  return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
}

// The blank cell, the space and the no-break space, as the code page test has them.
bool isblankbyte(int byte) {
  return byte == 0x00 || byte == 0x20 || byte == 0xFF;
}

// Comparing the two answers checks both directions: a missing glyph fails, and so does a stray
// pixel in one of the blank characters.
TEST_P(FontTest, OnlyTheBlankCharactersAreBlank) {
  for (int byte = 0; byte < 256; ++byte)
    EXPECT_EQ(blank(GetParam().glyph(byte)), isblankbyte(byte)) << "byte 0x" << std::hex << byte;
}

// Two characters drawn alike mean one was given the other's glyph (▲ as ↑, ║ as │).
TEST_P(FontTest, NoTwoCharactersShareAGlyph) {
  // The key is the whole bitmap, copied out of the span because a span has no ordering for the
  // map; the value is the first byte that had it.
  std::map<std::vector<std::uint8_t>, int> seen;
  for (int byte = 0; byte < 256; ++byte) {
    // The blank characters share the empty bitmap by right and would be reported as duplicates of
    // each other.
    if (isblankbyte(byte)) continue;
    const Rows rows = GetParam().glyph(byte);
    // emplace leaves an existing entry alone, so on a duplicate where still points to the earlier
    // character and the message can name both.
    auto [where, fresh] = seen.emplace(std::vector<std::uint8_t>(rows.begin(), rows.end()), byte);
    EXPECT_TRUE(fresh) << std::hex << "0x" << byte << " looks like 0x" << where->second;
  }
}

TEST_P(FontTest, KnownShapes) {
  const Font& font = GetParam();
  const int half = font.height / 2;
  const auto rowsof = [&](int byte) { return font.glyph(byte); };
  // True when all rows outside first to last, both included, are empty. It does not ask for pixels
  // inside the range, so an empty glyph passes too; OnlyTheBlankCharactersAreBlank catches that
  // case.
  const auto inrows = [&](int byte, int first, int last) {
    const Rows rows = rowsof(byte);
    return std::all_of(rows.begin(), rows.begin() + first, [](auto r) { return r == 0; }) &&
           std::all_of(rows.begin() + last + 1, rows.end(), [](auto r) { return r == 0; });
  };
  EXPECT_FALSE(std::ranges::equal(rowsof('A'), rowsof('B')));
  EXPECT_TRUE(std::ranges::all_of(rowsof(0xDB), [](auto r) { return r == 0xFF; })) << "█";
  EXPECT_TRUE(std::ranges::all_of(rowsof(0xDD), [](auto r) { return r == 0xF0; })) << "▌";
  EXPECT_TRUE(std::ranges::all_of(rowsof(0xDE), [](auto r) { return r == 0x0F; })) << "▐";
  EXPECT_TRUE(inrows('.', half, font.height - 1)) << "a full stop sits low";
  EXPECT_TRUE(inrows('\'', 0, half - 1)) << "an apostrophe sits high";
  EXPECT_TRUE(inrows(0xDF, 0, half - 1) && rowsof(0xDF)[0] == 0xFF) << "▀ fills the top";
  // The range starts one row above the middle, so the block may begin at row 3 of 8 or row 7 of
  // 16. Only the last row has to be solid.
  EXPECT_TRUE(inrows(0xDC, half - 1, font.height - 1) && rowsof(0xDC).back() == 0xFF)
      << "▄ fills the bottom";
  // ◄ is ► mirrored, within the columns the glyphs use.
  const auto mirrored = [&](int a, int b) {
    // A glyph that leaves its last column empty is mirrored within seven columns, not eight. Its
    // leftmost pixel 0x80 flips to 0x01, and the shift by one moves it to 0x02, the seventh
    // column. One shift has to fit all the rows.
    for (int shift : {0, 1}) {
      bool all = true;
      for (int y = 0; y < font.height; ++y) {
        unsigned flipped = 0;
        for (int x = 0; x < 8; ++x)
          if (rowsof(b)[y] & (0x80 >> x)) flipped |= 1u << x;
        // The shift binds tighter than the mask, which then drops the bit pushed out past the
        // eighth column.
        all = all && rowsof(a)[y] == (flipped << shift & 0xFF);
      }
      if (all) return true;
    }
    return false;
  };
  EXPECT_TRUE(mirrored(0x11, 0x10)) << "◄ and ►";
}

// The box-drawing characters: which line leaves the cell on each side.
enum Line { none, single, dbl };
// The Line values also serve as indices into the tables of expected edges in the test below, so
// their order matters. For example, 0xB5 has a double line leaving on the left and single ones up
// and down.
struct Box {
  int byte;
  Line left, right, up, down;
};
// Covers 0xB3 to 0xDA without a gap. The picture comments stand after every second entry and show
// that entry and the one before it.
const Box boxes[] = {
    {0xB3, none, none, single, single},
    {0xB4, single, none, single, single},  // │ ┤
    {0xB5, dbl, none, single, single},
    {0xB6, single, none, dbl, dbl},  // ╡ ╢
    {0xB7, single, none, none, dbl},
    {0xB8, dbl, none, none, single},  // ╖ ╕
    {0xB9, dbl, none, dbl, dbl},
    {0xBA, none, none, dbl, dbl},  // ╣ ║
    {0xBB, dbl, none, none, dbl},
    {0xBC, dbl, none, dbl, none},  // ╗ ╝
    {0xBD, single, none, dbl, none},
    {0xBE, dbl, none, single, none},  // ╜ ╛
    {0xBF, single, none, none, single},
    {0xC0, none, single, single, none},  // ┐ └
    {0xC1, single, single, single, none},
    {0xC2, single, single, none, single},  // ┴ ┬
    {0xC3, none, single, single, single},
    {0xC4, single, single, none, none},  // ├ ─
    {0xC5, single, single, single, single},
    {0xC6, none, dbl, single, single},  // ┼ ╞
    {0xC7, none, single, dbl, dbl},
    {0xC8, none, dbl, dbl, none},  // ╟ ╚
    {0xC9, none, dbl, none, dbl},
    {0xCA, dbl, dbl, dbl, none},  // ╔ ╩
    {0xCB, dbl, dbl, none, dbl},
    {0xCC, none, dbl, dbl, dbl},  // ╦ ╠
    {0xCD, dbl, dbl, none, none},
    {0xCE, dbl, dbl, dbl, dbl},  // ═ ╬
    {0xCF, dbl, dbl, single, none},
    {0xD0, single, single, dbl, none},  // ╧ ╨
    {0xD1, dbl, dbl, none, single},
    {0xD2, single, single, none, dbl},  // ╤ ╥
    {0xD3, none, single, dbl, none},
    {0xD4, none, dbl, single, none},  // ╙ ╘
    {0xD5, none, dbl, none, single},
    {0xD6, none, single, none, dbl},  // ╒ ╓
    {0xD7, single, single, dbl, dbl},
    {0xD8, dbl, dbl, single, single},  // ╫ ╪
    {0xD9, single, none, single, none},
    {0xDA, none, single, none, single},  // ┘ ┌
};

// The pixels a glyph sets on its first and last column (as row masks) and its first and
// last row (as column masks).
struct Edges {
  // In left and right, bit y stands for row y; top and bottom keep the glyph's own order, with
  // 0x80 leftmost. A mask can therefore be compared only with one of the same direction.
  unsigned left = 0, right = 0, top = 0, bottom = 0;
};
// Needs at least one row, because front and back are undefined on an empty span.
Edges edgesof(Rows rows) {
  Edges edges;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    if (rows[y] & 0x80) edges.left |= 1u << y;
    if (rows[y] & 0x01) edges.right |= 1u << y;
  }
  edges.top = rows.front();
  edges.bottom = rows.back();
  return edges;
}

// How many separate lines cross an edge.
int strokes(unsigned mask) {
  // Keeps the lowest bit of each run of set bits and counts those, so a thick line counts once.
  // For 0x36, two runs of two bits, 0x36 & ~0x6C leaves 0x12, which gives 2.
  return std::popcount(mask & ~(mask << 1));
}

// Cells join when every edge a line crosses shows the same pixels as the plain line of
// that kind, ─ ═ │ ║, which must run straight through their cells.
TEST_P(FontTest, BoxDrawingCharactersMeetTheirNeighbours) {
  const Font& font = GetParam();
  const Edges across = edgesof(font.glyph(0xC4)), doubleacross = edgesof(font.glyph(0xCD));
  const Edges down = edgesof(font.glyph(0xB3)), doubledown = edgesof(font.glyph(0xBA));
  // The plain lines are the yardstick for all the other characters, so a bad one stops the test
  // here instead of failing the whole table. An empty double line is caught by the stroke counts
  // below.
  ASSERT_NE(across.left, 0u);
  ASSERT_EQ(across.left, across.right);
  ASSERT_EQ(doubleacross.left, doubleacross.right);
  ASSERT_NE(down.top, 0u);
  ASSERT_EQ(down.top, down.bottom);
  ASSERT_EQ(doubledown.top, doubledown.bottom);
  EXPECT_EQ(strokes(across.left), 1);
  EXPECT_EQ(strokes(doubleacross.left), 2);
  EXPECT_EQ(strokes(down.top), 1);
  EXPECT_EQ(strokes(doubledown.top), 2);

  // Indexed by Line. The 0 for none means that an edge without a line must have no pixels at all,
  // or a stub would point at the neighbour.
  const unsigned horizontal[] = {0, across.left, doubleacross.left};
  const unsigned vertical[] = {0, down.top, doubledown.top};
  for (const Box& box : boxes) {
    const Edges edges = edgesof(font.glyph(box.byte));
    EXPECT_EQ(edges.left, horizontal[box.left]) << std::hex << "0x" << box.byte << " left";
    EXPECT_EQ(edges.right, horizontal[box.right]) << std::hex << "0x" << box.byte << " right";
    EXPECT_EQ(edges.top, vertical[box.up]) << std::hex << "0x" << box.byte << " top";
    EXPECT_EQ(edges.bottom, vertical[box.down]) << std::hex << "0x" << box.byte << " bottom";
  }
}

}  // namespace
