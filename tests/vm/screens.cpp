/*
 * Gets the expected pictures from the replay program and polls the machine until its display
 * matches one. replay runs the program and loads its PNG files as frames. expectscreen grabs the
 * display again and again, compares it with the frame that placed has scaled and centred for that
 * size, and hands both pictures to savefailure when it gives up.
 */
#include "tests/vm/screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace vm {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Replay replay(const std::string& keys) {
  testsupport::TempDir folder;
  const testsupport::Ran ran =
      testsupport::run({.argv = {BRELLIX_REPLAY_PATH, "--keys", keys, "--out", folder / "screens"},
                        .out = folder / "out"},
                       60s);
  Replay r{{}, ran.out, ran.status};
  std::vector<fs::path> pngs;
  for (const auto& entry : fs::directory_iterator(folder / "screens")) {
    if (entry.path().extension() == ".png") pngs.push_back(entry.path());
  }
  // directory_iterator promises no order, so the file names decide it; callers pick frames by
  // their index.
  std::sort(pngs.begin(), pngs.end());
  for (const fs::path& png : pngs) r.frames.push_back(e2e::readpng(png.string()));
  return r;
}

namespace {

struct Place {
  int scale, x, y;
};

Place placefor(int width, int height) {
  // The smaller quotient wins: 1280 x 1024 gives min(2, 2) = 2, with x = 0 and y = 32. A display
  // below 640 x 480 still gets scale 1, and its offsets may be negative.
  const int scale = std::max(1, std::min(width / 640, height / 480));
  return {scale, (width - 640 * scale) / 2, (height - 480 * scale) / 2};
}

// Whether every differing pixel lies in one character cell of the text page placed so.
bool onlyonecell(const e2e::Image& shown, const e2e::Image& expected, const Place& place) {
  const int cellwidth = 8 * place.scale, cellheight = 16 * place.scale;
  const int top = place.y + 40 * place.scale;  // the page's 400 lines in the middle of 480
  int column = -1, row = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.at(x, y) == expected.at(x, y)) continue;
      // Integer division rounds towards zero, so without this check a pixel just left of or above
      // the page would count as column or row 0.
      if (x < place.x || y < top) return false;
      const int c = (x - place.x) / cellwidth, r = (y - top) / cellheight;
      // The first differing pixel fixes the cell, and later ones must fall in it. On 1280 x 1024
      // top is 32 + 80 = 112, so pixel (35, 150) is column 35 / 16 = 2, row 38 / 32 = 1.
      if (column < 0) column = c, row = r;
      if (c != column || r != row) return false;
    }
  }
  return true;
}

void savefailure(const e2e::Image& shown, const e2e::Image& expected, const std::string& label) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + label;
  // Names of parameterised tests contain slashes, which would otherwise be read as folders.
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string stem = std::string(VM_FAILURES_PATH) + "/" + name;
  fs::create_directories(VM_FAILURES_PATH);
  e2e::writepng(stem + ".shown.png", shown);
  e2e::writepng(stem + ".expected.png", expected);
  ADD_FAILURE() << label << ": the machine never showed the expected screen. Saved " << stem
                << ".shown.png and .expected.png";
}

}  // namespace

e2e::Image placed(const e2e::Image& frame, int width, int height) {
  const Place place = placefor(width, height);
  // The text page's 400 lines sit in the middle of the pattern's 480.
  const e2e::Image full = e2e::compose(640, 480, frame, 0, (480 - frame.height) / 2, 1);
  return e2e::compose(width, height, full, place.x, place.y, place.scale);
}

bool expectscreen(Machine& machine, const e2e::Image& frame, const std::string& label,
                  std::chrono::milliseconds limit, bool untilend) {
  const bool textpage = frame.height != 480;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  e2e::Image shown, expected;
  for (;;) {
    shown = machine.screen();
    // The placement depends on the display's size, so the expected picture is made again when the
    // mode changes between two polls, and otherwise reused.
    if (expected.width != shown.width || expected.height != shown.height) {
      expected = placed(frame, shown.width, shown.height);
    }
    const e2e::Difference d = e2e::compare(shown, expected);
    if (d.count == 0) return true;
    if (textpage && onlyonecell(shown, expected, placefor(shown.width, shown.height))) return true;
    // Checked after the comparison, so even a limit of zero compares one screen, and the pictures
    // saved are the last pair compared.
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (untilend && machine.brellixended()) break;
    std::this_thread::sleep_for(100ms);
  }
  savefailure(shown, expected, label);
  return false;
}

}  // namespace vm
