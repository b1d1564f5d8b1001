// The real brellix in a private X server: real key events from xdotool, the screen read
// back from the server and compared pixel for pixel with what brellix-replay writes for
// the same keys. A frame that does not match is saved beside the expected one for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/environment.h"
#include "tests/e2e/image.h"
#include "tests/e2e/session.h"
#include "tests/e2e/xserver.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::readfile;

struct Step {
  std::vector<std::string> xdotool;  // what is pressed
  const char* token;                 // the keystroke in replay's words; null: none
};

// Colour, both overlays moved (the keypad arrows with Num Lock on, Shift with the keypad
// arrows with Num Lock off, a grey arrow, and Shift with one, which moves the bar), the bar
// flipped, the grid changed, the text screen and back, reset, and Esc. Keypad keys go by keycode.
const std::vector<Step> sequence{
    {{"key", "R"}, "R"},
    {{"key", "b"}, "b"},
    {{"key", "77"}, nullptr},  // Num Lock on
    {{"key", "80"}, "KP8"},
    {{"key", "83"}, "KP4"},
    {{"key", "77"}, nullptr},  // Num Lock off
    {{"keydown", "50", "key", "85", "keyup", "50"}, "KP6"},
    {{"keydown", "50", "key", "88", "keyup", "50"}, "KP2"},
    {{"key", "Left"}, "Left"},
    {{"key", "shift+Up"}, "KP8"},
    {{"key", "F"}, "F"},
    {{"key", "minus"}, "-"},
    {{"key", "86"}, "KP+"},
    {{"key", "t"}, "t"},
    {{"key", "space"}, "Space"},
    {{"key", "G"}, "G"},
    {{"key", "asterisk"}, "*"},
    {{"key", "Escape"}, "Esc"},
};

// The same keys on a 640 x 480 display and on one that shows every pixel 2 x 2, where a
// move sends only the rectangles that changed.
struct Size {
  const char* name;
  int width, height;  // the display
  int x, y, scale;    // where the 640 x 480 screen lands
};

void PrintTo(const Size& c, std::ostream* os) {
  *os << c.name;
}

class Shown : public testing::TestWithParam<Size> {};

TEST_P(Shown, ReplaysFramesForTheSameKeys) {
  const Size& size = GetParam();
  std::string keys;
  for (const Step& s : sequence) {
    if (s.token) keys += std::string(keys.empty() ? "" : " ") + s.token;
  }
  const Replay expected = replay(keys);
  ASSERT_EQ(expected.status, 0);
  ASSERT_GE(expected.frames.size(), 2u);
  auto shown = [&](std::size_t frame) {
    return compose(size.width, size.height, onscreen(expected.frames[frame]), size.x, size.y,
                   size.scale);
  };

  XServer x(size.width, size.height);
  Running run(x, {{"BRELLIX_REPORT_PRESENT", "1"}});
  std::size_t frame = 0;
  expectscreen(x, shown(frame), "frame0000");
  for (const Step& step : sequence) {
    xdotool(x, step.xdotool);
    if (step.token == nullptr || ++frame >= expected.frames.size()) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%04zu", frame % 10000);
    const std::string label = std::string("frame") + number + "-after-" + step.token;
    expectscreen(x, shown(frame), label);
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(run.process->wait(10s), 0);
  EXPECT_EQ(run.out(), expected.out);
  // Standard error: the first frame's time, and the display with its scale.
  const std::string err = run.err();
  std::smatch found;
  ASSERT_TRUE(std::regex_search(err, found, std::regex("first frame presented (\\d+) ms"))) << err;
  testing::Test::RecordProperty("firstframems", found[1].str());
  const std::string display = std::to_string(size.width) + "x" + std::to_string(size.height);
  EXPECT_TRUE(std::regex_search(
      err, std::regex("brellix: display 0 .*" + display + ".*scale " + std::to_string(size.scale))))
      << err;
}

INSTANTIATE_TEST_SUITE_P(Brellix, Shown,
                         testing::Values(Size{"Scale1", 640, 480, 0, 0, 1},
                                         Size{"Scale2", 1300, 1000, 10, 20, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The CPU time and the wake-ups of all the process's threads so far.
struct Activity {
  long ticks = 0, switches = 0;
};

Activity activity(pid_t pid) {
  Activity a;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::string stat = readfile((task.path() / "stat").string());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int number = 3; number <= 13; ++number) fields >> field;
    fields >> utime >> stime;
    a.ticks += utime + stime;
    std::istringstream status(readfile((task.path() / "status").string()));
    std::string line;
    while (std::getline(status, line)) {
      if (line.find("ctxt_switches:") != std::string::npos) {
        a.switches += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return a;
}

Activity over(pid_t pid, std::chrono::seconds span) {
  const Activity before = activity(pid);
  std::this_thread::sleep_for(span);
  const Activity after = activity(pid);
  return {after.ticks - before.ticks, after.switches - before.switches};
}

// With the pattern on screen and no key pressed, the process sleeps in the event wait: no
// CPU time and (but for a stray wake-up) no context switch. The text mode, whose cursor
// blinks, shows that the measure sees a process that wakes.
TEST(Brellix, WaitsWithoutWork) {
  const Replay expected = replay("t");
  XServer x(640, 480);
  Running run(x);
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  const Activity pattern = over(run.process->pid(), 3s);
  EXPECT_LE(pattern.ticks, 1) << "CPU clock ticks in 3 s with the pattern on screen";
  EXPECT_LE(pattern.switches, 2) << "wake-ups in 3 s with the pattern on screen";

  xdotool(x, {"key", "t"});
  expectscreen(x, onscreen(expected.frames[1]), "textscreen");
  const Activity text = over(run.process->pid(), 3s);
  EXPECT_GE(text.switches, 6) << "the cursor blinks about 13 times in 3 s";
  xdotool(x, {"key", "Escape", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0);
}

// Every VGA pixel a square of whole physical pixels, the largest that fits, centred on
// black; a window where asked for; a real 640 x 480 mode where the display has one, else
// the desktop with a word on standard error.
struct Layout {
  const char* name;
  int width, height;
  std::map<std::string, std::string> settings;
  int x, y, scale;
  const char* complaint;  // on standard error, or null
};

void PrintTo(const Layout& c, std::ostream* os) {
  *os << c.name;
}

class Shows : public testing::TestWithParam<Layout> {};

TEST_P(Shows, AtAWholeScale) {
  const Layout& l = GetParam();
  const Image pattern = replay("").frames.at(0);
  XServer x(l.width, l.height);
  Running run(x, l.settings);
  expectscreen(x, compose(l.width, l.height, pattern, l.x, l.y, l.scale), "pattern");
  if (l.complaint) {
    EXPECT_NE(run.err().find(l.complaint), std::string::npos) << run.err();
  }
  EXPECT_NE(run.err().find("scale " + std::to_string(l.scale)), std::string::npos) << run.err();
}

INSTANTIATE_TEST_SUITE_P(
    Brellix, Shows,
    testing::Values(Layout{"Scale2", 1300, 1000, {}, 10, 20, 2, nullptr},
                    Layout{"Scale1Centred", 1000, 700, {}, 180, 110, 1, nullptr},
                    Layout{"Window", 1300, 1000, {{"BRELLIX_WINDOW", "1"}}, 330, 260, 1, nullptr},
                    Layout{"NoRealMode",
                           1000,
                           700,
                           {{"BRELLIX_MODE", "640x480"}},
                           180,
                           110,
                           1,
                           "offers no 640x480 mode"},
                    Layout{"NoRealModeInAWindow",
                           1300,
                           1000,
                           {{"BRELLIX_MODE", "640x480"}, {"BRELLIX_WINDOW", "1"}},
                           330,
                           260,
                           1,
                           "offers no 640x480 mode; full screen (Alt+Enter) will be on the "
                           "desktop's mode"}),
    [](const auto& info) { return std::string(info.param.name); });

// Alt+Enter switches from full screen to a 640 x 480 window and back.
TEST(Brellix, AltEnterSwitchesToAWindowAndBack) {
  const Image pattern = replay("").frames.at(0);
  XServer x(1300, 1000);
  Running run(x);
  const Image full = compose(1300, 1000, pattern, 10, 20, 2);
  expectscreen(x, full, "fullscreen");
  xdotool(x, {"key", "alt+Return"});
  expectscreen(x, compose(1300, 1000, pattern, 330, 260, 1), "window");
  xdotool(x, {"key", "alt+Return"});
  expectscreen(x, full, "fullscreen-again");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0);
}

// A window made larger than any display (32767 x 32767, as far as X goes) is given back the
// largest size that is presented, 8192 x 8192, instead of a frame buffer of gigabytes; made
// small again it shows the picture as before.
TEST(Brellix, HugeWindowShrinksToTheLargestPresentedSize) {
  const Image pattern = replay("").frames.at(0);
  XServer x(1280, 1024);
  Running run(x, {{"BRELLIX_WINDOW", "1"}});
  expectscreen(x, compose(1280, 1024, pattern, 320, 272, 1), "window");
  const unsigned long window = x.findwindow("Brellix");
  ASSERT_NE(window, 0u);
  xdotool(x, {"windowsize", std::to_string(window), "32767", "32767"});
  int width = 0, height = 0;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  do {
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(x.windowsize(window, width, height)) << run.err();
  } while ((width != 8192 || height != 8192) && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(width, 8192);
  EXPECT_EQ(height, 8192);
  xdotool(x, {"windowsize", std::to_string(window), "640", "480"});
  expectscreen(x, compose(1280, 1024, pattern, 320, 272, 1), "window-again");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0) << run.err();
}

// What another window covered is drawn again from the last screen, without the program.
TEST(Brellix, RedrawsWhatAnotherWindowCovered) {
  const Image pattern = onscreen(replay("").frames.at(0));
  XServer x(640, 480);
  Running run(x);
  expectscreen(x, pattern, "before");
  const unsigned long cover = x.cover(100, 100, 300, 200);
  Image covered = pattern;
  for (int y = 100; y < 300; ++y) {
    for (int px = 100; px < 400; ++px) covered.pixels[y * 640 + px] = 0xFFFFFF;
  }
  expectscreen(x, covered, "covered");
  x.uncover(cover);
  expectscreen(x, pattern, "uncovered");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0);
}

// A display on which no window can be opened (no renderer for 256 colours): the program's
// own error message carries SDL's reason.
TEST(Brellix, WindowThatCannotOpenIsAGraphicsError) {
  XServer x(640, 480, 8);
  Running run(x);
  EXPECT_EQ(run.process->wait(20s), 1);
  EXPECT_TRUE(std::regex_match(run.out(), std::regex(R"(\n\*\*\* Error: Graphics error: .+\.\n)")))
      << run.out();
}

// Without any display the program says it found no VGA, and nothing else on standard
// output; SDL's reason goes to standard error.
struct Headless {
  const char* name;
  std::map<std::string, std::string> settings;
  const char* cause = nullptr;  // what the one line on standard error must say
};

void PrintTo(const Headless& c, std::ostream* os) {
  *os << c.name;
}

class NoDisplay : public testing::TestWithParam<Headless> {};

TEST_P(NoDisplay, NoVga) {
  const Headless& h = GetParam();
  if (h.settings.empty() && fs::exists("/dev/dri")) {
    GTEST_SKIP() << "this machine has a DRM device, on which SDL may open a display";
  }
  testsupport::TempDir folder;
  EXPECT_EQ(testsupport::run({.argv = {brellix()},
                              .env = environment(h.settings),
                              .out = folder / "out",
                              .err = folder / "err"},
                             20s)
                .status,
            1);
  EXPECT_EQ(readfile(folder / "out"), "\n*** Error: No VGA 640x480 16 color available.\n");
  EXPECT_NE(readfile(folder / "err").find("brellix: no display can be opened: "),
            std::string::npos);
  if (h.cause != nullptr) {
    EXPECT_TRUE(std::regex_match(readfile(folder / "err"),
                                 std::regex("brellix: no display can be opened: [^\n]*" +
                                            std::string(h.cause) + "[^\n]*\n")))
        << readfile(folder / "err");
  }
}

// An X server that cannot be reached: one line that says why, the cause that Xlib and libxcb
// write on their own folded into it.
struct Unreachable {
  const char* name;
  bool authority;     // the server lets in only the holders of a cookie the program lacks
  bool fewfiles;      // the program may open only 5 files
  const char* cause;  // in the one line
};

void PrintTo(const Unreachable& c, std::ostream* os) {
  *os << c.name;
}

// An authority file with one cookie for any display, as xauth writes it: each field its
// length in two bytes, high first.
void writeauthority(const fs::path& file) {
  std::string data;
  auto field = [&](const std::string& bytes) {
    data += static_cast<char>(bytes.size() >> 8);
    data += static_cast<char>(bytes.size() & 0xFF);
    data += bytes;
  };
  data += "\xFF\xFF";  // any family: FamilyWild
  field("");
  field("");
  field("MIT-MAGIC-COOKIE-1");
  field("0123456789abcdef");
  std::ofstream(file, std::ios::binary) << data;
}

class XServerUnreachable : public testing::TestWithParam<Unreachable> {};

TEST_P(XServerUnreachable, SaysWhyInOneLine) {
  const Unreachable& u = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (u.fewfiles) {
    GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own (a pipe for each "
                    "check of memory it reads), which ulimit -n 5 takes away; the plain build "
                    "runs this case";
  }
#endif
  testsupport::TempDir folder;
  writeauthority(folder / "cookie");
  std::unique_ptr<XServer> x = u.authority ? std::make_unique<XServer>(Authority{folder / "cookie"})
                                           : std::make_unique<XServer>(640, 480);
  std::vector<std::string> argv{brellix()};
  if (u.fewfiles) argv = {"sh", "-c", "ulimit -n 5 && exec \"$0\"", brellix()};
  const testsupport::Ran ran = testsupport::run(
      {.argv = argv,
       .env = environment({{"DISPLAY", x->name()}, {"XAUTHORITY", (folder / "none").string()}}),
       .out = folder / "out",
       .err = folder / "err"},
      20s);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(readfile(folder / "out"), "\n*** Error: No VGA 640x480 16 color available.\n");
  const std::string err = readfile(folder / "err");
  EXPECT_TRUE(std::regex_match(err, std::regex("brellix: no display can be opened: [^\n]*" +
                                               std::string(u.cause) + "[^\n]*\n")))
      << err;
}

INSTANTIATE_TEST_SUITE_P(
    Brellix, XServerUnreachable,
    testing::Values(Unreachable{"NoCookie", true, false,
                                "the X server ':[0-9]+' refused the connection: Authorization "
                                "required"},
                    Unreachable{"FiveFiles", false, true, "Too many open files"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Brellix, NoDisplay,
    testing::Values(Headless{"NothingSet", {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
                    Headless{"X11Chosen", {{"SDL_VIDEODRIVER", "x11"}}},
                    Headless{"NoSuchDriver", {{"SDL_VIDEODRIVER", "nosuchdriver"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
