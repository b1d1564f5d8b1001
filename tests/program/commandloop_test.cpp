// The command loop: which keys redraw, which change the run state, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/program/fixture.h"

namespace programtest {
namespace {

bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The line `offset` places from the first one equal to `line`, or "none".
std::string following(const std::vector<std::string>& lines, const std::string& line, int offset) {
  const auto at = std::find(lines.begin(), lines.end(), line);
  if (at == lines.end()) return "none";
  const auto index = (at - lines.begin()) + offset;
  return index >= 0 && index < static_cast<long>(lines.size()) ? lines[index] : "none";
}

// The x of every full-height vertical line and the y of every full-width horizontal one.
struct Grid {
  std::vector<int> xs, ys;
};
Grid grid(const std::vector<std::string>& lines) {
  Grid g;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string op;
    int x1, y1, x2, y2;
    if (!(in >> op >> x1 >> y1 >> x2 >> y2) || op != "line") continue;
    if (x1 == x2 && y1 == 0 && y2 == 479) g.xs.push_back(x1);
    if (y1 == y2 && x1 == 0 && x2 == 639) g.ys.push_back(y1);
  }
  return g;
}

std::vector<int> multiples(int step, int below, int closing) {
  std::vector<int> v;
  for (int i = 0; i < below; i += step) v.push_back(i);
  v.push_back(closing);
  return v;
}

// The first colour set in a frame is the grid's.
std::string gridcolour(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.rfind("setcolor ", 0) == 0) return line.substr(9);
  }
  return "none";
}

TEST(CommandLoop, EveryColourKeyRedrawsInItsColour) {
  const struct {
    char key;
    int colour;
  } cases[] = {{'b', 1}, {'g', 2},  {'c', 3},  {'r', 4},  {'m', 5},  {'y', 6},  {'w', 7},
               {'B', 9}, {'G', 10}, {'C', 11}, {'R', 12}, {'M', 13}, {'Y', 14}, {'W', 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Record r = run({ch(c.key), esc});
    const std::vector<std::string> frame = r.segment(0);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.front(), "cleardevice");
    EXPECT_EQ(gridcolour(frame), std::to_string(c.colour));
    EXPECT_TRUE(has(frame, "setcolor " + std::to_string(c.colour ^ 8)));
    // The legend is drawn in the grid colour too: set just before its box is cleared.
    const auto box = std::find(frame.begin(), frame.end(), "setviewport 221 170 419 320 1");
    ASSERT_NE(box, frame.end());
    EXPECT_EQ(*(box - 1), "setcolor " + std::to_string(c.colour));
  }
}

TEST(CommandLoop, GridStepHalvesAndDoubles) {
  const struct {
    std::vector<Key> keys;
    std::vector<int> steps;  // the step of the frame after each key
  } cases[] = {
      {{ch('+'), ch('+'), ch('+'), ch('+')}, {5, 2, 1, 1}},
      {{ch('-'), ch('-'), ch('-'), ch('-'), ch('-'), ch('-')}, {20, 40, 80, 160, 320, 640}},
      {{ch('-'), ch('+'), ch('+')}, {20, 10, 5}},
      {{key("KP+"), key("KP-"), key("KP-")}, {5, 10, 20}},  // the keypad's + and -
  };
  for (const auto& c : cases) {
    std::vector<Key> keys = c.keys;
    keys.push_back(esc);
    Record r = run(keys);
    for (std::size_t k = 0; k < c.steps.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "key " << k << " step " << c.steps[k]);
      Grid g = grid(r.segment(static_cast<int>(k)));
      EXPECT_EQ(g.xs, multiples(c.steps[k], 640, 639));
      EXPECT_EQ(g.ys, multiples(c.steps[k], 480, 479));
    }
  }
}

TEST(CommandLoop, DoublingStopsWhereTheStepWouldNoLongerFit) {
  std::vector<Key> keys(14, ch('-'));  // 20, 40, ..., 20480, then 20480 again
  keys.push_back(esc);
  Record r = run(keys);
  ASSERT_EQ(r.shown.size(), 15u);
  for (int k : {5, 11, 12, 13}) {  // from 640 on only the edges remain
    Grid g = grid(r.segment(k));
    EXPECT_EQ(g.xs, (std::vector<int>{0, 639})) << k;
    EXPECT_EQ(g.ys, (std::vector<int>{0, 479})) << k;
  }
  // 320 still has its middle line; every '-' redraws, even when the step stays.
  EXPECT_EQ(grid(r.segment(4)).xs, (std::vector<int>{0, 320, 639}));
  EXPECT_EQ(r.count("cleardevice"), 15);
}

TEST(CommandLoop, ResetRestoresEverything) {
  Record r = run({ch('R'), ch('-'), ch('F'), right, kp2, ch('*'), esc});
  const std::vector<std::string> frame = r.segment(5);
  EXPECT_EQ(gridcolour(frame), "7");
  EXPECT_EQ(grid(frame).xs, multiples(10, 640, 639));
  // The bar in its first order again: swatch 0 black.
  EXPECT_EQ(following(frame, "bar 113 340 137 370", -1), "setfillstyle SOLID_FILL 0");
  EXPECT_TRUE(has(frame, "getimage 221 170 419 320 buf1"));
  EXPECT_TRUE(has(frame, "getimage 113 340 527 370 buf3"));
}

TEST(CommandLoop, KeysThatAreNeitherMoveNorCommandDoNothing) {
  const Key ignored[] = {ch('x'),     ch('5'),      ch('A'),     f1,       key("KP5"),
                         key("Home"), key("PgUp"),  key("End"),  alt('x'), ctrl('x'),
                         key("KP9"),  key("Enter"), key("Space")};
  for (const Key& key : ignored) {
    SCOPED_TRACE(::testing::Message() << int(key.character) << "/" << int(key.scan));
    Record r = run({key, esc});
    EXPECT_EQ(r.segment(0), std::vector<std::string>{});
  }
}

TEST(CommandLoop, EscEndsWithoutAFrame) {
  Record r = run({ch('r'), esc});
  const std::vector<std::string> last = r.segment(1);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.front(), "closegraph");
  EXPECT_EQ(std::count_if(last.begin(), last.end(),
                          [](const std::string& l) {
                            return l != "closegraph" && l.rfind("printf", 0) != 0;
                          }),
            0);
  EXPECT_EQ(r.shown.size(), 2u);
}

TEST(CommandLoop, FlipReversesTheBarBothWays) {
  Record r = run({ch('F'), ch('f'), esc});
  EXPECT_EQ(following(r.segment(0), "bar 113 340 137 370", -1), "setfillstyle SOLID_FILL 15");
  EXPECT_EQ(following(r.segment(1), "bar 113 340 137 370", -1), "setfillstyle SOLID_FILL 0");
}

}  // namespace
}  // namespace programtest
