// brellix on desktops as people have them: under a window manager, and on large screens
// where the text page must keep the pattern's scale and place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>

#include "tests/e2e/compositor.h"
#include "tests/e2e/session.h"
#include "tests/e2e/windowmanager.h"
#include "tests/e2e/xserver.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// In a window under openbox, T, x and Esc, twenty times: every run ends with status 0 and
// the closing text (a request to a window already destroyed once ended some with status 1).
TEST(Openbox, TextPageAndBackThenEscEndsCleanlyEveryTime) {
  const Replay expected = replay("T x Esc");
  ASSERT_EQ(expected.status, 0);
  ASSERT_GE(expected.frames.size(), 3u);
  XServer x(1280, 1024);
  WindowManager openbox(x);
  for (int run = 1; run <= 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Running brellix(x, {{"BRELLIX_WINDOW", "1"}});
    // Keys go to the window only once it is up and openbox has given it the focus.
    ASSERT_TRUE(windowshown(x, "Brellix", 10s));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (brellix.err().find("brellix: display") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(x.focused("Brellix", 10s)) << "openbox never gave the window the focus";
    xdotool(x, {"key", "T"});
    xdotool(x, {"key", "x"});
    xdotool(x, {"key", "Escape"});
    EXPECT_EQ(brellix.process->wait(10s), 0) << brellix.err();
    EXPECT_EQ(brellix.out(), expected.out);
    if (testing::Test::HasFailure()) break;
  }
}

// The text page at the pattern's scale, centred in the pattern's 640 x 480: the bands of
// black above and below it are 40 VGA pixels high.
struct Place {
  const char* name;
  int width, height;
  std::map<std::string, std::string> settings;
  int x, y, scale;  // the pattern's place and scale
};

void PrintTo(const Place& c, std::ostream* os) {
  *os << c.name;
}

class TextPage : public testing::TestWithParam<Place> {};

TEST_P(TextPage, KeepsThePatternsScaleAndPlace) {
  const Place& p = GetParam();
  const Replay expected = replay("T x");
  ASSERT_GE(expected.frames.size(), 3u);
  XServer x(p.width, p.height);
  Running run(x, p.settings);
  expectscreen(x, compose(p.width, p.height, expected.frames[0], p.x, p.y, p.scale), "pattern",
               20s);
  xdotool(x, {"key", "T"});
  expectscreen(x, compose(p.width, p.height, expected.frames[1], p.x, p.y + 40 * p.scale, p.scale),
               "textpage", 20s);
  xdotool(x, {"key", "x"});
  expectscreen(x, compose(p.width, p.height, expected.frames[2], p.x, p.y, p.scale), "back", 20s);
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0) << run.err();
}

// At 1600 x 900 the page alone would take scale 2, at 3840 x 2160 scale 5.
INSTANTIATE_TEST_SUITE_P(
    Brellix, TextPage,
    testing::Values(Place{"At1600x900", 1600, 900, {}, 480, 210, 1},
                    Place{"At3840x2160", 3840, 2160, {}, 640, 120, 4},
                    Place{"InAWindow", 1600, 900, {{"BRELLIX_WINDOW", "1"}}, 480, 210, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// On Wayland, nested in the X server, with the decoration plugin that SDL's Wayland driver
// loads: the first full-screen picture centred (the compositor's answer to the first
// picture used to leave it 12 pixels up and to the left until a key came), pixel for pixel;
// keys arrive; Esc ends with status 0.
TEST(Wayland, FirstFrameCentredKeysArriveEscEnds) {
  const char* plugin = "/usr/lib/x86_64-linux-gnu/libdecor/plugins-1/libdecor-cairo.so";
  ASSERT_TRUE(std::filesystem::exists(plugin))
      << plugin << " is missing: scripts/setup --test installs libdecor-0-plugin-1-cairo";
  const Replay expected = replay("R Right Esc");
  ASSERT_EQ(expected.status, 0);
  ASSERT_EQ(expected.frames.size(), 3u);
  XServer x(1920, 1080);
  const Compositor wayland(x, 1, 1920, 1080);
  std::map<std::string, std::string> settings = wayland.settings();
  settings["SDL_VIDEODRIVER"] = "wayland";
  Running run(x, settings);
  expectscreen(x, compose(1920, 1080, expected.frames[0], 320, 60, 2), "first", 20s);
  xdotool(x, {"key", "R"});
  expectscreen(x, compose(1920, 1080, expected.frames[1], 320, 60, 2), "after-R", 20s);
  xdotool(x, {"key", "Right"});
  expectscreen(x, compose(1920, 1080, expected.frames[2], 320, 60, 2), "after-Right", 20s);
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(10s), 0) << run.err();
  EXPECT_EQ(run.out(), expected.out);
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// On Wayland, where the picture goes into buffers that take turns on the screen: after every
// key the screen is the replay's, so that a buffer that was away while the legend box, the
// colour bar, the colours, the text page and the grid changed gets all that before it shows.
TEST(Wayland, EveryFrameOfAMixedRunIsTheReplays) {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"Right", "Right"}, {"KP2", "shift+Down"}, {"Left", "Left"},
      {"r", "r"},         {"KP4", "shift+Left"}, {"T", "T"},
      {"x", "x"},         {"Down", "Down"},      {"+", "KP_Add"},
      {"W", "W"},         {"Up", "Up"}};
  std::string tokens;
  for (const auto& key : keys) tokens += (tokens.empty() ? "" : " ") + key.first;
  const Replay expected = replay(tokens);
  ASSERT_EQ(expected.frames.size(), keys.size() + 1);
  XServer x(1920, 1080);
  const Compositor wayland(x, 1, 1920, 1080);
  std::map<std::string, std::string> settings = wayland.settings();
  settings["SDL_VIDEODRIVER"] = "wayland";
  Running run(x, settings);
  expectscreen(x, compose(1920, 1080, onscreen(expected.frames[0]), 320, 60, 2), "frame0000", 20s);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    xdotool(x, {"key", keys[i].second});
    const std::string name = "frame" + std::to_string(1000 + i + 1).substr(1);
    expectscreen(x, compose(1920, 1080, onscreen(expected.frames[i + 1]), 320, 60, 2), name, 20s);
  }
}

}  // namespace
}  // namespace e2e
