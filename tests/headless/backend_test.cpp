// The back-end driven in-process by small programs of platform calls.
#include "platform/headless/backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/files.h"
#include "platform/headless/keys.h"
#include "platform/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/pc/run.h"
#include "platform/system.h"

namespace {

using headless::Adapter;
using headless::Backend;
using headless::Keep;
using headless::Settings;

std::vector<pc::Keystroke> keys(const char* script) {
  return headless::keyscript(script).keys;
}

// What the little programs saw, for the test to compare with what the back-end kept.
struct Seen {
  // Starts at 0, a value the detection test's expected drivers (9, 3 and below 0) all differ from.
  int driver = 0, mode = 0;
  std::vector<int> results;
  std::vector<bool> nulls;
  std::vector<int> keys;
  std::unique_ptr<vga::Screen> screen = std::make_unique<vga::Screen>();
  std::unique_ptr<vga::TextMode> text = std::make_unique<vga::TextMode>();
};
// The little programs take no arguments, so they reach their results through this pointer. The
// fixture sets it for the length of one test; a program that uses it must not run outside one.
Seen* seen = nullptr;

// BIOS keyboard service 0 waits for a key and returns the scan code in the high byte of AX and the
// character in the low one.
int readkey() {
  union REGS in {
  }, out{};
  in.h.ah = 0;
  int86(0x16, &in, &out);
  return out.x.ax;
}

void entergraphics() {
  int driver = VGA, mode = VGAHI;
  registerbgidriver(EGAVGA_driver);
  initgraph(&driver, &mode, "");
}

void detecting() {
  detectgraph(&seen->driver, &seen->mode);
}

void enteringtwice() {
  registerbgidriver(EGAVGA_driver);
  for (int i = 0; i < 2; ++i) {
    // Set anew on each turn, since initgraph takes both by pointer and may change them.
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    seen->results.push_back(graphresult());
  }
}

void allocating() {
  // Four requests, so that a test can fail the first, one in the middle or the last and see the
  // others succeed.
  for (int i = 0; i < 4; ++i) seen->nulls.push_back(dos::malloc(100) == nullptr);
}

// A graphics screen with a bar on it, a wait, then the text mode with a line, a wait, then
// a last word on standard output.
void graphicsthentext() {
  // The screen is copied just before each wait, so the copy is what the back-end's shot of that
  // wait must equal. The two waits use different calls, the BIOS interrupt and getch, to cover
  // both ways to a key.
  entergraphics();
  setfillstyle(SOLID_FILL, 12);
  bar(10, 20, 30, 25);
  *seen->screen = pc::current().screen;
  seen->keys.push_back(readkey());
  closegraph();
  textattr(0x1E);
  cputs("text page");
  *seen->text = pc::current().text;
  seen->keys.push_back(getch());
  dos::printf("%s %d\n", "done", 42);
}

void waitingforever() {
  entergraphics();
  // Has no way out of its own: the run ends only when the back-end stops it at a wait or a hook
  // throws.
  for (;;) seen->keys.push_back(readkey());
}

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override { seen = &state; }
  void TearDown() override { seen = nullptr; }
  Seen state;
};

// The pairs are BGI's own numbers: 9 and 2 are VGA and VGAHI, 3 and 1 are EGA and EGAHI. With no
// adapter only the sign is checked, as BGI reports errors as negative drivers.
TEST_F(BackendTest, DetectionReportsTheChosenAdapter) {
  struct Case {
    Adapter adapter;
    int driver, mode;
  };
  for (Case c : {Case{Adapter::vga, 9, 2}, Case{Adapter::ega, 3, 1}}) {
    Backend backend({.adapter = c.adapter});
    headless::run(backend, detecting);
    EXPECT_EQ(state.driver, c.driver);
    EXPECT_EQ(state.mode, c.mode);
  }
  Backend none({.adapter = Adapter::none});
  headless::run(none, detecting);
  EXPECT_LT(state.driver, 0);
}

// The set code comes back on the second try as well, so a program cannot get past it by calling
// initgraph again.
TEST_F(BackendTest, EnteringGraphicsFailsWithTheCodeEveryTime) {
  Backend failing({.failinit = -5});
  headless::run(failing, enteringtwice);
  EXPECT_EQ(state.results, (std::vector<int>{-5, -5}));
  state.results.clear();
  Backend working({});
  headless::run(working, enteringtwice);
  EXPECT_EQ(state.results, (std::vector<int>{0, 0}));
}

TEST_F(BackendTest, OnlyTheNthAllocationFails) {
  // The count starts at 1, so n = 3 makes the third request null and leaves the fourth to succeed.
  // Each n gets its own back-end and an emptied list, or the results would run together.
  for (std::size_t n : {1u, 3u, 4u}) {
    state.nulls.clear();
    Backend backend({.failalloc = n});
    headless::run(backend, allocating);
    std::vector<bool> expected(4, false);
    expected[n - 1] = true;
    EXPECT_EQ(state.nulls, expected) << n;
  }
  // With the setting left out, no request fails.
  state.nulls.clear();
  Backend backend({});
  headless::run(backend, allocating);
  EXPECT_EQ(state.nulls, std::vector<bool>(4, false));
}

TEST_F(BackendTest, KeepsEachWaitsScreenAndDeliversTheKeysInOrder) {
  Backend backend({.keys = keys("KP8 F1")});
  std::vector<int> numbers;
  backend.onscreen = [&](const headless::Shot& shot) { numbers.push_back(shot.number); };
  pc::Outcome outcome = headless::run(backend, graphicsthentext);
  EXPECT_EQ(outcome.kind, pc::Outcome::returned);
  // KP8 reads as scan code 0x48 with '8' (0x38). F1 has no character, so getch returns 0 first,
  // and the program does not call again for its scan code.
  EXPECT_EQ(state.keys, (std::vector<int>{0x4838, 0}));
  EXPECT_EQ(numbers, (std::vector<int>{0, 1}));
  // The closing printf is no wait, so it adds to the output but makes no third shot.
  EXPECT_EQ(backend.waits(), 2);
  EXPECT_EQ(backend.output(), "done 42\n");

  // An assertion that ends the test here, because the lines below index both shots.
  ASSERT_EQ(backend.screens().size(), 2u);
  const headless::Shot& first = backend.screens()[0];
  EXPECT_EQ(first.number, 0);
  EXPECT_TRUE(first.graphics);
  EXPECT_TRUE(first.screen.pixels == state.screen->pixels);
  EXPECT_EQ(first.screen.at(20, 22), 12);  // the bar was there to be seen
  const headless::Shot& second = backend.screens()[1];
  EXPECT_EQ(second.number, 1);
  EXPECT_FALSE(second.graphics);
  EXPECT_EQ(
      std::memcmp(second.text.cells.data(), state.text->cells.data(), sizeof second.text.cells), 0);
  EXPECT_EQ(second.text.at(0, 0).character, 't');
  EXPECT_EQ(second.text.at(0, 0).attribute, 0x1E);
  // Compares addresses: last() points at the kept shot itself, not at a copy.
  EXPECT_EQ(backend.last(), &second);
}

// Three keys make four waits: the fourth finds no key, yet its screen is kept, as number 3, before
// the run stops.
TEST_F(BackendTest, RunningOutOfKeysStopsAtTheWaitAfterKeepingItsScreen) {
  Backend backend({.keys = keys("a b c")});
  pc::Outcome outcome = headless::run(backend, waitingforever);
  EXPECT_EQ(outcome.kind, pc::Outcome::stopped);
  // Scan code and character together: 0x1E and 0x61 for 'a', then the same for 'b' and 'c'.
  EXPECT_EQ(state.keys, (std::vector<int>{0x1E61, 0x3062, 0x2E63}));
  EXPECT_EQ(backend.waits(), 4);
  ASSERT_EQ(backend.screens().size(), 4u);
  EXPECT_EQ(backend.last()->number, 3);
  EXPECT_TRUE(backend.last()->graphics);

  // Without keys the very first wait ends the run, and it still leaves shot 0.
  Backend nokeys({});
  EXPECT_EQ(headless::run(nokeys, waitingforever).kind, pc::Outcome::stopped);
  ASSERT_NE(nokeys.last(), nullptr);
  EXPECT_EQ(nokeys.last()->number, 0);
}

TEST_F(BackendTest, KeepingOnlyTheLastOrNoneStillHandsEveryScreenOn) {
  Backend last({.keys = keys("a b"), .keep = Keep::last});
  headless::run(last, waitingforever);
  ASSERT_EQ(last.screens().size(), 1u);
  // Two keys, three waits: the shot left is number 2, so numbering goes on although earlier shots
  // are dropped.
  EXPECT_EQ(last.last()->number, 2);

  Backend none({.keys = keys("a b"), .keep = Keep::none});
  int handed = 0;
  // Counts a shot only if its number equals the count so far, so a total of 3 proves that 0, 1 and
  // 2 came in order.
  none.onscreen = [&](const headless::Shot& shot) { handed += shot.number == handed; };
  headless::run(none, waitingforever);
  EXPECT_TRUE(none.screens().empty());
  EXPECT_EQ(none.last(), nullptr);
  EXPECT_EQ(handed, 3);
  EXPECT_EQ(none.waits(), 3);
}

// The exception from the hook passes through run to the caller. It is thrown at the second wait
// before a key is handed over, so the program has read only the first.
TEST_F(BackendTest, AFailingScreenSinkEndsTheRun) {
  Backend backend({.keys = keys("a b c"), .keep = Keep::none});
  backend.onscreen = [](const headless::Shot& shot) {
    if (shot.number == 1) throw headless::WriteError("disk full");
  };
  EXPECT_THROW(headless::run(backend, waitingforever), headless::WriteError);
  EXPECT_EQ(state.keys.size(), 1u);
}

TEST_F(BackendTest, TraceLinesOnlyWhenAskedFor) {
  Backend quiet({.keys = keys("a b")});
  headless::run(quiet, graphicsthentext);
  // Whether the back-end traces follows from the hook: it is off here with none set, and on below
  // once ontrace is assigned.
  EXPECT_FALSE(quiet.tracing());

  Backend tracing({.keys = keys("a b")});
  std::vector<std::string> lines;
  tracing.ontrace = [&](std::string_view line) { lines.emplace_back(line); };
  EXPECT_TRUE(tracing.tracing());
  headless::run(tracing, graphicsthentext);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "registerbgidriver EGAVGA_driver -> 9");
  // The line end is written as an escape, so one call stays one trace line.
  EXPECT_EQ(lines.back(), "printf \"done 42\\x0A\"");
  // Interrupt 22 is 0x16 with service 0; the answer is 'a' as scan code 30 and character 97. The
  // second key, 'b', is the 98 from getch.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "int86 22 0 -> 30 97"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "getch -> 98"), lines.end());
}

TEST_F(BackendTest, OutputIsHandedOnPieceByPiece) {
  Backend backend({.keys = keys("a b")});
  std::vector<std::string> pieces;
  backend.onoutput = [&](std::string_view text) { pieces.emplace_back(text); };
  headless::run(backend, [] {
    dos::printf("one ");
    dos::printf("two\n");
  });
  // One piece for each printf, not for each line, while output() joins them.
  EXPECT_EQ(pieces, (std::vector<std::string>{"one ", "two\n"}));
  EXPECT_EQ(backend.output(), "one two\n");
}

}  // namespace
