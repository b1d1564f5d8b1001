// The pattern's colour and grid read back from the picture, on the screens the program
// really draws: 1-pixel lines in the first frame after graphics is entered, 3-pixel lines
// after it, with the overlays anywhere, up to the edges.
#include "platform/web/patternstate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/program/fixture.h"

namespace {

using programtest::ch;
using programtest::key;
using Grid = web::PatternState::Grid;

std::vector<programtest::Key> keys(const std::vector<std::string>& names) {
  std::vector<programtest::Key> out;
  for (const std::string& name : names) out.push_back(key(name));
  return out;
}

struct Case {
  std::vector<std::string> keys;
  int colour;
  Grid grid;
  int spacing;  // for a spaced grid
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "keys:";
  if (c.keys.empty()) *os << " none";
  for (const std::string& k : c.keys) *os << " " << k;
}

class ReadPattern : public testing::TestWithParam<Case> {};

TEST_P(ReadPattern, LastScreen) {
  const Case& c = GetParam();
  const programtest::Record record = programtest::run(keys(c.keys));
  ASSERT_FALSE(record.shown.empty());
  const headless::Shot& last = record.shown.back();
  ASSERT_TRUE(last.graphics);
  const web::PatternState state = web::readpattern(last.screen);
  EXPECT_EQ(state.colour, c.colour);
  EXPECT_EQ(state.grid, c.grid);
  if (c.grid == Grid::spaced) {
    EXPECT_EQ(state.spacing, c.spacing);
  }
}

const std::vector<std::string> sixcoarser{"-", "-", "-", "-", "-", "-"};

INSTANTIATE_TEST_SUITE_P(
    Screens, ReadPattern,
    testing::Values(
        Case{{}, 7, Grid::spaced, 10},                        // 1-pixel lines
        Case{{"R"}, 12, Grid::spaced, 10},                    // 3-pixel lines from here on
        Case{{"b", "+"}, 1, Grid::spaced, 5},                 //
        Case{{"+", "+"}, 7, Grid::solid, 0},                  // 3-pixel lines 2 apart
        Case{{"+", "+", "+", "-", "-"}, 7, Grid::spaced, 4},  // 1, 2, 4
        Case{{"+", "+", "+"}, 7, Grid::solid, 0},             //
        Case{{"+", "+", "T", "x"}, 7, Grid::spaced, 2},       // 1-pixel lines again
        Case{{"-", "-", "-", "-", "-"}, 7, Grid::spaced, 320},
        Case{sixcoarser, 7, Grid::edges, 0},  //
        Case{{"W", "-", "-", "-", "-", "-", "-", "-"}, 15, Grid::edges, 0},
        // The overlays at the top left, against the edge lines, and over each other.
        Case{{"Y", "Up", "Up", "Left", "Left", "Left", "KP8", "KP8", "KP8", "KP8", "KP4", "KP4"},
             14,
             Grid::spaced,
             10},
        Case{{"M", "-", "Down", "Down", "Down", "Right", "Right", "Right", "KP2", "KP2", "KP6",
              "KP6", "KP6"},
             13,
             Grid::spaced,
             20},
        Case{{"g", "+", "+", "+", "-", "-", "KP8", "KP8", "KP8", "Up", "Up"}, 2, Grid::spaced, 4}));

TEST(ReadPatternColours, EveryColourKey) {
  const std::string letters = "bgcrmywBGCRMYW";
  const std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const programtest::Record record = programtest::run({ch(letters[i])});
    const web::PatternState state = web::readpattern(record.shown.back().screen);
    EXPECT_EQ(state.colour, numbers[i]) << letters[i];
    EXPECT_EQ(state.grid, Grid::spaced) << letters[i];
    EXPECT_EQ(state.spacing, 10) << letters[i];
  }
}

}  // namespace
