// The fuzzer's checks: the step they read from the program's real frames, the faulty grids
// and overlay places they must refuse, and the seed corpus passing them.
#include "tests/fuzz/watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control/brellix.h"
#include "draw/overlays.h"
#include "platform/headless/backend.h"
#include "platform/headless/keys.h"
#include "platform/pc/run.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/keymap.h"

namespace {

using fuzzkeys::GridWatch;

// A key script and the spacing that the last grid drawn under it must show.
struct StepCase {
  const char* name;
  const char* keys;
  int step;  // 640: 640 or more
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadsTheStep : public testing::TestWithParam<StepCase> {};

// Runs the real program with the watch on both hooks: trace lines feed it, and each wait closes
// the frame. Faults are collected rather than thrown, so the run goes on to its last key and a
// failure lists them together.
TEST_P(ReadsTheStep, FromTheFramesTheProgramDraws) {
  headless::Backend backend(
      {.keys = headless::keyscript(GetParam().keys).keys, .keep = headless::Keep::none});
  GridWatch grid;
  std::vector<std::string> faults;
  backend.ontrace = [&](std::string_view line) {
    if (std::string f = grid.feed(line); !f.empty()) faults.push_back(f);
  };
  backend.onscreen = [&](const headless::Shot&) {
    if (std::string f = grid.endframe(); !f.empty()) faults.push_back(f);
  };
  headless::run(backend, brellix);
  EXPECT_EQ(faults, std::vector<std::string>{});
  EXPECT_EQ(grid.step(), GetParam().step);
}

// From 10, "+" halves and drops the fraction: 5, 2, 1, where a fourth press leaves it. Three "+"
// and nine "-" give 1, 2, 4 and so on to 512, past the last row but not the last column. Six "-"
// reach 640, and from there on larger steps look alike to the watch.
INSTANTIATE_TEST_SUITE_P(
    Fuzz, ReadsTheStep,
    testing::Values(StepCase{"AtStart", "", 10}, StepCase{"Finest", "+ + + +", 1},
                    StepCase{"Reset", "- *", 10},
                    StepCase{"AfterTheTextPage", "+ T x", 5},  // thin lines again
                    StepCase{"EdgeRowsOnly", "+ + + - - - - - - - - -", 512},
                    StepCase{"EdgesOnly", "- - - - - -", 640},
                    StepCase{"NoFurtherDoubling", "- - - - - - - - - - - - -", 640}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// Columns 0, s, 2s, ... below 640 and the closing 639; rows likewise below 480.
std::vector<int> lines(int step, int size) {
  // The closing line is added even where the grid already ends on it, so step 1 gives 639 twice,
  // which the watch allows. The step must be positive or the loop does not end.
  std::vector<int> at;
  for (int v = 0; v < size; v += step) at.push_back(v);
  at.push_back(size - 1);
  return at;
}

struct GridCase {
  const char* name;
  std::vector<int> columns, rows;
  bool fault;
};

// Draws the case as trace lines, columns before rows as the watch demands, and stops at the first
// fault. The "cleardevice" opens the frame; without it the lines would be ignored and endframe
// would find nothing to check.
std::string check(const GridCase& c, GridWatch& grid) {
  std::string fault = grid.feed("cleardevice");
  for (int x : c.columns) {
    if (fault.empty())
      fault = grid.feed("line " + std::to_string(x) + " 0 " + std::to_string(x) + " 479");
  }
  for (int y : c.rows) {
    if (fault.empty())
      fault = grid.feed("line 0 " + std::to_string(y) + " 639 " + std::to_string(y));
  }
  return fault.empty() ? grid.endframe() : fault;
}

// Takes the list by value, so the caller's full grid stays whole for the next case.
std::vector<int> without(std::vector<int> values, int value) {
  std::erase(values, value);
  return values;
}

std::vector<int> with(std::vector<int> values, int value) {
  values.push_back(value);
  return values;
}

// Steps of 0 and below are refused by feed at the second line. Uneven or missing lines show only
// in endframe: with 630 gone, 620 + 10 is still below 640, so a line is lacking. The column at 700
// also passes feed, as it moves on from 639, but then the last column is not 639.
TEST(Fuzz, GridWatchRefusesWhatNoPositiveStepDraws) {
  const std::vector<int> columns10 = lines(10, 640), rows10 = lines(10, 480);
  const std::vector<GridCase> cases{
      {"a sound grid", columns10, rows10, false},
      {"step 0", {0, 0}, {}, true},
      {"a negative step", {0, -10}, {}, true},
      {"uneven columns", {0, 10, 25, 639}, {0, 479}, true},
      {"no closing column", without(columns10, 639), rows10, true},
      {"a column missing before the closing one", without(columns10, 630), rows10, true},
      {"rows spaced unlike the columns", columns10, lines(20, 480), true},
      {"edge rows only under a fine grid", columns10, {0, 479}, true},
      {"a column after the rows", columns10, with(rows10, 0), true},
      {"a column drawn after the closing one", with(columns10, 700), rows10, true},
  };
  for (const GridCase& c : cases) {
    // A new watch for each case, so that no lines of a refused frame carry over.
    GridWatch grid;
    EXPECT_EQ(!check(c, grid).empty(), c.fault) << c.name;
  }
}

TEST(Fuzz, OverlaysOutsideTheirLimitsAreFaults) {
  struct Place {
    std::int16_t barx, bary, textx, texty;
    bool fault;
  };
  // The first three rows are a place inside and the two extreme corners. Each later row moves one
  // coordinate a single step past one of its limits, so every limit is tried from both sides.
  const std::vector<Place> places{
      {113, 340, 221, 170, false}, {1, 1, 1, 1, false},        {224, 449, 440, 328, false},
      {0, 340, 221, 170, true},    {225, 340, 221, 170, true}, {113, 0, 221, 170, true},
      {113, 450, 221, 170, true},  {113, 340, 0, 170, true},   {113, 340, 441, 170, true},
      {113, 340, 221, 0, true},    {113, 340, 221, 329, true},
  };
  for (const Place& p : places) {
    // The pointers may be null because overlayfault reads only the four coordinates.
    Overlays o{p.barx, p.bary, p.textx, p.texty, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(!fuzzkeys::overlayfault(o).empty(), p.fault)
        << p.barx << "," << p.bary << " " << p.textx << "," << p.texty;
  }
}

TEST(Fuzz, SeedsRunWithoutFault) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FUZZ_CORPUS_PATH)) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The stream buffer iterator skips no white space, which matters because blanks and line ends
    // are keys here too.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(fuzzkeys::runchecked(fuzzkeys::keystrokes(bytes.data(), bytes.size())), "")
        << entry.path().filename();
    ++seeds;
  }
  // An empty folder would otherwise pass without a single run.
  EXPECT_GT(seeds, 0) << "no seeds in " << FUZZ_CORPUS_PATH;
}

}  // namespace
