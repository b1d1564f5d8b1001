// The colour bar and the legend box as every frame draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/program/fixture.h"

namespace programtest {
namespace {

constexpr int barx = 113, bary = 340, textx = 221, texty = 170;

TEST(ColourBar, SwatchesFillAndOutlineInBothOrders) {
  Record r = run({ch('F'), esc});
  for (bool flip : {false, true}) {
    const vga::Screen& s = r.shown[flip ? 1 : 0].screen;
    for (int i = 0; i < 16; ++i) {
      SCOPED_TRACE(::testing::Message() << "flip " << flip << " swatch " << i);
      const int fill = flip ? 15 - i : i, outline = fill ^ 8, left = barx + 26 * i;
      EXPECT_EQ(s.at(left + 12, bary + 15), fill);  // the middle
      EXPECT_EQ(s.at(left + 2, bary + 15), fill);   // just inside the 3-pixel outline
      EXPECT_EQ(s.at(left + 22, bary + 15), fill);
      EXPECT_EQ(s.at(left + 12, bary + 2), fill);
      EXPECT_EQ(s.at(left + 12, bary + 28), fill);
      for (int x : {left, left + 1, left + 23, left + 24}) EXPECT_EQ(s.at(x, bary + 15), outline);
      for (int y : {bary, bary + 1, bary + 29, bary + 30}) EXPECT_EQ(s.at(left + 12, y), outline);
      // The thick outline reaches one pixel past the swatch, over its left neighbour's
      // and outside the bar.
      EXPECT_EQ(s.at(left - 1, bary + 15), outline);
      EXPECT_EQ(s.at(left + 12, bary - 1), outline);
      EXPECT_EQ(s.at(left + 12, bary + 31), outline);
    }
  }
}

// Each swatch is filled 25 pixels wide, 26 apart: the column between is the cleared black
// until the outlines cover it.
TEST(ColourBar, SwatchesLeaveAColumnBetweenThem) {
  Record r = run({esc});
  const std::vector<std::string> frame = r.segment(-1);
  const auto clear = std::find(frame.begin(), frame.end(), "clearviewport");
  ASSERT_NE(clear, frame.end());
  EXPECT_EQ(*(clear - 1), "setviewport 113 340 527 370 1");
  EXPECT_EQ(*(clear + 1), "setviewport 0 0 639 479 1");
  int swatch = 0;
  for (auto line = clear; line != frame.end(); ++line) {
    if (line->rfind("bar ", 0) != 0) continue;
    const int left = barx + 26 * swatch++;
    EXPECT_EQ(*line, "bar " + std::to_string(left) + " 340 " + std::to_string(left + 24) + " 370");
    EXPECT_EQ(*(line + 2),
              "rectangle " + std::to_string(left) + " 340 " + std::to_string(left + 24) + " 370");
  }
  EXPECT_EQ(swatch, 16);
}

// The legend as a reader sees it; the program writes it in code page 437.
const char* const legend[19] = {
    "┌───────────────────────┐", "│        Brellix        │", "│     by Q.Zelminor     │",
    "├───────────────────────┤", "│ DARK:       LIGHT:    │", "│ [b]lue      [B]lue    │",
    "│ [g]reen     [G]reen   │", "│ [c]yan      [C]yan    │", "│ [r]ed       [R]ed     │",
    "│ [m]agenta   [M]agenta │", "│ [y]ellow    [Y]ellow  │", "│ [w]hite     [W]hite   │",
    "├───────────────────────┤", "│ [Arrows]=Move text    │", "│ [Shft-arrow]=Move bar │",
    "│ [F]lip bar  [T]ext    │", "│ [-]=Coarse  [+]=Fine  │", "│ [*]=Reset   [Esc]=End │",
    "└───────────────────────┘"};

// As the trace writes a code page 437 text.
std::string traced(const std::string& utf8) {
  const struct {
    const char* glyph;
    const char* byte;
  } box[] = {{"┌", "\\xDA"}, {"─", "\\xC4"}, {"┐", "\\xBF"}, {"│", "\\xB3"},
             {"├", "\\xC3"}, {"┤", "\\xB4"}, {"└", "\\xC0"}, {"┘", "\\xD9"}};
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    bool found = false;
    for (const auto& b : box) {
      if (utf8.compare(i, std::string(b.glyph).size(), b.glyph) == 0) {
        out += b.byte;
        i += std::string(b.glyph).size();
        found = true;
        break;
      }
    }
    if (!found) out += utf8[i++];
  }
  return out + "\"";
}

TEST(LegendBox, NineteenLinesEightPixelsApartInThePatternColour) {
  Record r = run({ch('R'), esc});
  const std::vector<std::string> frame = r.segment(0);
  std::vector<std::string> texts;
  for (const std::string& line : frame) {
    if (line.rfind("outtextxy ", 0) == 0) texts.push_back(line);
  }
  ASSERT_EQ(texts.size(), 19u);
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(texts[k], "outtextxy 221 " + std::to_string(texty + 8 * k) + " " + traced(legend[k]));
  }
  // Only the legend colour and black inside the box: the pattern was cleared first.
  const vga::Screen& s = r.shown[1].screen;
  int lit = 0;
  for (int y = texty; y < texty + 151; ++y) {
    for (int x = textx; x < textx + 199; ++x) {
      ASSERT_TRUE(s.at(x, y) == 0 || s.at(x, y) == 12) << x << "," << y;
      lit += s.at(x, y) == 12;
    }
  }
  EXPECT_GT(lit, 1000);
  // The frame's corners join: one row of the top rule is lit across the whole box.
  bool joined = false;
  for (int y = texty; y < texty + 8 && !joined; ++y) {
    joined = true;
    for (int x = textx + 4; x < textx + 196; ++x) joined = joined && s.at(x, y) == 12;
  }
  EXPECT_TRUE(joined);
}

TEST(LegendBox, FourSnapshotsEveryFrameInTheirOrder) {
  Record r = run({ch('w'), esc});
  for (int wait : {-1, 0}) {
    std::vector<std::string> snapshots;
    for (const std::string& line : r.segment(wait)) {
      if (line.rfind("getimage ", 0) == 0) snapshots.push_back(line);
    }
    EXPECT_EQ(snapshots, (std::vector<std::string>{
                             "getimage 113 340 527 370 buf3", "getimage 113 340 527 370 buf4",
                             "getimage 221 170 419 320 buf1", "getimage 221 170 419 320 buf2"}));
  }
}

TEST(LegendBox, DrawnOverTheBarWhereTheyOverlap) {
  // Down twice takes the box to y 328, over the bar; the colour key draws a frame there.
  Record r = run({down, down, ch('w'), esc});
  const vga::Screen& s = r.shown[3].screen;
  // Line 1 of the legend (y 336 to 343) is blank from its second cell on; the bar's
  // swatch 4 lies under it.
  for (int x = 237; x < 280; ++x) EXPECT_EQ(s.at(x, 341), 0) << x;
  EXPECT_EQ(s.at(230, 385), 0);  // below the bar, inside the box
  EXPECT_EQ(s.at(200, 355), 3);  // swatch 3, left of the box, still shows
}

}  // namespace
}  // namespace programtest
