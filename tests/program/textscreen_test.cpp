// The text page between two stretches of graphics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/program/fixture.h"

namespace programtest {
namespace {

std::string row(const vga::TextMode& text, int r) {
  std::string s;
  for (int c = 0; c < vga::textcolumns; ++c) s += static_cast<char>(text.at(r, c).character);
  return s;
}

std::size_t visiblelength(const std::string& line) {
  const std::size_t end = line.find_last_not_of(' ');
  return end == std::string::npos ? 0 : end + 1;
}

TEST(TextScreen, ThePageFillsTheScreenInThePatternColour) {
  const std::size_t lengths[24] = {77, 77, 77, 78, 78, 77, 76, 71, 79, 79, 74, 76,
                                   71, 77, 77, 72, 78, 73, 76, 76, 74, 79, 79, 22};
  const struct {
    char key;
    int colour;
  } cases[] = {{'Y', 14}, {'b', 1}, {'w', 7}, {'M', 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Record r = run({ch(c.key), ch('T'), ch('x'), esc});
    ASSERT_EQ(r.shown.size(), 4u);
    ASSERT_FALSE(r.shown[2].graphics);
    const vga::TextMode& text = r.shown[2].text;
    for (int k = 0; k < 24; ++k) {
      const std::string line = row(text, k);
      EXPECT_EQ(visiblelength(line), lengths[k]) << "row " << k << ": " << line;
      EXPECT_NE(line[0], ' ') << k;  // prose from the left edge: nothing shifted or scrolled
      for (std::size_t col = 0; col < 80; ++col) {
        EXPECT_EQ(text.at(k, col).attribute, col < lengths[k] ? c.colour : 7) << k << "," << col;
      }
    }
    EXPECT_EQ(row(text, 0).substr(0, 20), "The graphics library");
    EXPECT_EQ(row(text, 24),
              "PRESS ANY KEY TO RETURN  -  PRESS ANY KEY TO RETURN  -  PRESS ANY KEY TO RETURN ");
    for (int col = 0; col < 79; ++col) EXPECT_EQ(text.at(24, col).attribute, c.colour);
    EXPECT_EQ(text.cursorrow, 24);
    EXPECT_EQ(text.cursorcolumn, 79);
  }
}

TEST(TextScreen, AnyKeyReturnsToAFreshThinFrameWithTheStateKept) {
  const Key kinds[] = {ch('q'), f1, up, esc, alt('x')};
  for (const Key& key : kinds) {
    SCOPED_TRACE(::testing::Message() << int(key.character) << "/" << int(key.scan));
    // Light red, coarse, flipped, the box moved right and the bar down; then the page.
    Record r = run({ch('R'), ch('-'), ch('F'), right, kp2, ch('t'), key, esc});
    ASSERT_EQ(r.shown.size(), 8u);
    EXPECT_FALSE(r.shown[6].graphics);
    ASSERT_TRUE(r.shown[7].graphics);
    const std::vector<std::string> back = r.segment(6);
    // The key was consumed whole: the next read is the frame's, and Esc then ends the run.
    EXPECT_EQ(r.outcome.kind, pc::Outcome::returned);
    ASSERT_GE(back.size(), 3u);
    EXPECT_EQ(back[0], "initgraph 9 2 \"\"");
    EXPECT_EQ(back[1], "cleardevice");
    EXPECT_EQ(back[2], "setcolor 12");
    EXPECT_NE(std::find(back.begin(), back.end(), "line 20 0 20 479"), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), "getimage 321 170 519 320 buf1"), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), "getimage 113 440 527 470 buf3"), back.end());
    EXPECT_NE(std::find(back.begin(), back.end(), "setfillstyle SOLID_FILL 15"), back.end());
    // Entering graphics put the thin lines back: only the grid line itself at x 20.
    const vga::Screen& s = r.shown[7].screen;
    EXPECT_EQ(s.at(20, 235), 12);
    EXPECT_EQ(s.at(21, 235), 0);
    EXPECT_EQ(r.shown[5].screen.at(21, 235), 12);  // the frame before was thick
  }
}

TEST(TextScreen, LeavesGraphicsFirstAndWritesWithTheColour) {
  Record r = run({ch('T'), ch('x'), esc});
  const std::vector<std::string> page = r.segment(0);
  ASSERT_GE(page.size(), 27u);
  EXPECT_EQ(page[0], "closegraph");
  EXPECT_EQ(page[1], "textattr 7");
  EXPECT_EQ(std::count_if(page.begin(), page.end(),
                          [](const std::string& l) { return l.rfind("cputs ", 0) == 0; }),
            25);
  // Each prose line ends in line feed then carriage return; the prompt has no line end.
  for (int k = 2; k < 26; ++k)
    EXPECT_NE(page[k].find("\\x0A\\x0D\""), std::string::npos) << page[k];
  EXPECT_EQ(page[26].find("\\x0A"), std::string::npos);
}

}  // namespace
}  // namespace programtest
