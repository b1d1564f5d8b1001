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
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/environment.h"
#include "tests/e2e/image.h"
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

std::string brellix() {
  return BRELLIX_PATH;
}
std::string replaytool() {
  return BRELLIX_REPLAY_PATH;
}

// What brellix-replay writes for a key script: every screen in order, and the output.
struct Replay {
  std::vector<Image> frames;
  std::string out;
  int status = -1;
};

Replay replay(const std::string& keys, const std::string& screens = "all") {
  testsupport::TempDir folder;
  Replay r;
  const testsupport::Ran ran = testsupport::run(
      {.argv = {replaytool(), "--keys", keys, "--out", folder / "screens", "--screens", screens},
       .env = environment({}),
       .out = folder / "out"},
      60s);
  r.status = ran.status;
  r.out = ran.out;
  std::vector<fs::path> pngs;
  for (const auto& entry : fs::directory_iterator(folder / "screens")) {
    if (entry.path().extension() == ".png") pngs.push_back(entry.path());
  }
  std::sort(pngs.begin(), pngs.end());
  for (const fs::path& png : pngs) r.frames.push_back(readpng(png.string()));
  return r;
}

// A graphics screen of replay's as a 640 x 480 server shows it; the text mode's 640 x 400
// picture sits in the middle, black above and below.
Image onscreen(const Image& frame) {
  return compose(640, 480, frame, 0, (480 - frame.height) / 2, 1);
}

std::string failuresfolder() {
  return E2E_FAILURES_PATH;
}

// Waits until the server shows `expected`; on a time-out saves both pictures and fails.
void expectscreen(XServer& x, const Image& expected, const std::string& label,
                  std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Image shown;
  Difference d;
  do {
    shown = x.grab();
    d = compare(shown, expected);
    if (d.count == 0) return;
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < deadline);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string stem =
      failuresfolder() + "/" + test->test_suite_name() + "." + test->name() + "." + label;
  std::string name = stem;
  std::replace(name.begin() + static_cast<long>(failuresfolder().size()) + 1, name.end(), '/', '_');
  fs::create_directories(failuresfolder());
  writepng(name + ".shown.png", shown);
  writepng(name + ".expected.png", expected);
  ADD_FAILURE() << label << ": the screen never showed the expected frame; " << d.count
                << " pixels differ, the first at (" << d.x << ", " << d.y << "). Saved " << name
                << ".shown.png and .expected.png";
}

void xdotool(XServer& x, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  EXPECT_EQ(
      testsupport::run({.argv = argv, .env = environment({{"DISPLAY", x.name()}})}, 60s).status, 0)
      << "xdotool failed or did not finish";
}

// brellix on a server, its output and errors in files.
class Running {
 public:
  Running(XServer& x, const std::map<std::string, std::string>& settings = {}) {
    std::map<std::string, std::string> env = settings;
    env["DISPLAY"] = x.name();
    process = std::make_unique<Process>(testsupport::Launch{.argv = {brellix()},
                                                            .env = environment(env),
                                                            .out = folder / "out",
                                                            .err = folder / "err"});
  }
  std::string out() const { return readfile(folder / "out"); }
  std::string err() const { return readfile(folder / "err"); }

  testsupport::TempDir folder;
  std::unique_ptr<Process> process;
};

struct Step {
  std::vector<std::string> xdotool;  // what is pressed
  const char* token;                 // the keystroke in replay's words; null: none
};

// Colour, both overlays moved (the keypad arrows with Num Lock on, Shift with the keypad
// arrows with Num Lock off, the grey arrows with and without Shift), the bar flipped, the
// grid changed, the text screen and back, reset, and Esc. Keypad keys go by keycode.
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
    {{"key", "shift+Up"}, "Up"},
    {{"key", "F"}, "F"},
    {{"key", "minus"}, "-"},
    {{"key", "86"}, "KP+"},
    {{"key", "t"}, "t"},
    {{"key", "space"}, "Space"},
    {{"key", "G"}, "G"},
    {{"key", "asterisk"}, "*"},
    {{"key", "Escape"}, "Esc"},
};

TEST(Brellix, ShowsReplaysFramesForTheSameKeys) {
  std::string keys;
  for (const Step& s : sequence) {
    if (s.token) keys += std::string(keys.empty() ? "" : " ") + s.token;
  }
  const Replay expected = replay(keys);
  ASSERT_EQ(expected.status, 0);
  ASSERT_GE(expected.frames.size(), 2u);

  XServer x(640, 480);
  Running run(x, {{"BRELLIX_REPORT_PRESENT", "1"}});
  std::size_t frame = 0;
  expectscreen(x, onscreen(expected.frames[frame]), "frame0000");
  for (const Step& step : sequence) {
    xdotool(x, step.xdotool);
    if (step.token == nullptr || ++frame >= expected.frames.size()) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%04zu", frame % 10000);
    const std::string label = std::string("frame") + number + "-after-" + step.token;
    expectscreen(x, onscreen(expected.frames[frame]), label);
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(run.process->wait(10s), 0);
  EXPECT_EQ(run.out(), expected.out);
  // Standard error: the first frame's time, and the display with a scale of 1.
  const std::string err = run.err();
  std::smatch found;
  ASSERT_TRUE(std::regex_search(err, found, std::regex("first frame presented (\\d+) ms"))) << err;
  testing::Test::RecordProperty("firstframems", found[1].str());
  EXPECT_TRUE(std::regex_search(err, std::regex("brellix: display 0 .*640x480.*scale 1"))) << err;
}

// Closing the window, or an interrupt, ends the program as Esc does, also from the text
// screen: the closing text, and status 0.
struct Ending {
  const char* name;
  bool textscreen;
  bool signal;  // an interrupt (SIGINT) rather than closing the window
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class Ends : public testing::TestWithParam<Ending> {};

TEST_P(Ends, LikeEsc) {
  const Ending& e = GetParam();
  // From then on every key read is Esc: the text screen's and the command loop's.
  const Replay expected = replay(e.textscreen ? "t Esc Esc" : "Esc");
  ASSERT_EQ(expected.status, 0);
  XServer x(640, 480);
  Running run(x);
  expectscreen(x, onscreen(expected.frames[0]), "pattern");
  if (e.textscreen) {
    xdotool(x, {"key", "t"});
    expectscreen(x, onscreen(expected.frames[1]), "textscreen");
  }
  if (e.signal) {
    run.process->signal(SIGINT);
  } else {
    ASSERT_TRUE(x.closewindow("Brellix"));
  }
  EXPECT_EQ(run.process->wait(10s), 0);
  EXPECT_EQ(run.out(), expected.out);
}

INSTANTIATE_TEST_SUITE_P(Brellix, Ends,
                         testing::Values(Ending{"WindowClosed", false, false},
                                         Ending{"WindowClosedOnTextScreen", true, false},
                                         Ending{"Interrupted", false, true},
                                         Ending{"InterruptedOnTextScreen", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// 1,000 keys as fast as xdotool sends them: every one arrives, in order, so the last screen
// is replay's for the same keys.
TEST(Brellix, ThousandFastKeysAllArrive) {
  struct Key {
    const char* xdotool;
    const char* token;
  };
  // Keys whose keystroke does not depend on the lock states: the keypad arrows, whose
  // character does, are checked frame by frame above. In bursts this fast a keypad arrow
  // with Num Lock on has now and then arrived without its digit (moving the legend box, not
  // the bar), which this test does not try to settle.
  const std::vector<Key> keys{{"b", "b"},       {"g", "g"},       {"c", "c"},        {"r", "r"},
                              {"m", "m"},       {"y", "y"},       {"w", "w"},        {"B", "B"},
                              {"G", "G"},       {"C", "C"},       {"R", "R"},        {"M", "M"},
                              {"Y", "Y"},       {"W", "W"},       {"F", "F"},        {"f", "f"},
                              {"minus", "-"},   {"plus", "+"},    {"asterisk", "*"}, {"Up", "Up"},
                              {"Down", "Down"}, {"Left", "Left"}, {"Right", "Right"}};
  const unsigned seed = std::getenv("E2E_SEED") ? std::strtoul(std::getenv("E2E_SEED"), nullptr, 10)
                                                : std::random_device{}();
  testing::Test::RecordProperty("seed", std::to_string(seed));
  std::printf("seed %u (E2E_SEED=%u repeats this run)\n", seed, seed);
  std::mt19937 random(seed);
  // In bursts of 100, each as fast as xdotool sends them.
  std::vector<std::vector<std::string>> bursts;
  std::string tokens;
  for (int i = 0; i < 1000; ++i) {
    const Key& k = keys[random() % keys.size()];
    if (i % 100 == 0) bursts.push_back({"key", "--delay", "0"});
    bursts.back().push_back(k.xdotool);
    tokens += std::string(tokens.empty() ? "" : " ") + k.token;
  }
  const Replay expected = replay(tokens + " Esc", "last");
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.frames.size(), 1u);

  XServer x(640, 480);
  Running run(x);
  expectscreen(x, onscreen(replay("").frames.at(0)), "start");
  for (const std::vector<std::string>& burst : bursts) xdotool(x, burst);
  expectscreen(x, onscreen(expected.frames[0]), "last", 60s);
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0);
  EXPECT_EQ(run.out(), expected.out);
}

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
                           "offers no 640x480 mode"}),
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
}

INSTANTIATE_TEST_SUITE_P(
    Brellix, NoDisplay,
    testing::Values(Headless{"NothingSet", {}}, Headless{"X11Chosen", {{"SDL_VIDEODRIVER", "x11"}}},
                    Headless{"NoSuchDriver", {{"SDL_VIDEODRIVER", "nosuchdriver"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
