// Real display modes, on Xorg with the dummy video driver and no window manager: the 640 x 480
// mode set and put back on every end that can be caught, Alt+Enter in and out of it, and a
// second head.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/environment.h"
#include "tests/e2e/session.h"
#include "tests/e2e/xserver.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Heads = std::vector<std::string>;

const std::map<std::string, std::string> realmode{{"BRELLIX_MODE", "640x480"}};

std::unique_ptr<XServer> startxorg(const DummyVideo& video) {
  try {
    return std::make_unique<XServer>(video);
  } catch (const Unavailable&) {
    return nullptr;
  }
}

#define XORG_OR_SKIP(name, video)                                                          \
  std::unique_ptr<XServer> name##server = startxorg(video);                                \
  if (!name##server) GTEST_SKIP() << "Xorg with the dummy video driver runs only as root"; \
  XServer& name = *name##server

// Waits until the heads show these modes.
void expectheads(XServer& x, const Heads& expected, const std::string& when) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  Heads now = x.heads();
  while (now != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    now = x.heads();
  }
  EXPECT_EQ(now, expected) << when;
}

// Whether the root window holds the record of the desktop's own modes.
bool desktopmodeskept(XServer& x) {
  testsupport::TempDir folder;
  const testsupport::Ran ran =
      testsupport::run({.argv = {"xprop", "-root", "_BRELLIX_DESKTOP_MODES"},
                        .env = environment({{"DISPLAY", x.name()}}),
                        .out = folder / "out"},
                       30s);
  return ran.status == 0 && ran.out.find("not found") == std::string::npos &&
         ran.out.find("_BRELLIX_DESKTOP_MODES(STRING)") != std::string::npos;
}

// The part of a picture at (x, y).
Image crop(const Image& image, int x, int y, int width, int height) {
  Image part{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      part.pixels[row * width + column] = image.at(x + column, y + row);
    }
  }
  return part;
}

// Without a window manager, Alt+Enter twice: a window on the desktop's mode, then the 640 x 480
// mode again with the picture at the display's corner, pixel for pixel; the text page in the
// middle of the same 640 x 480.
TEST(RealMode, AltEnterTwiceWithoutAWindowManager) {
  XORG_OR_SKIP(x, DummyVideo{});
  const Replay expected = replay("T x Esc");
  ASSERT_GE(expected.frames.size(), 3u);
  const Image pattern = onscreen(expected.frames[0]);
  Running run(x, realmode);
  expectheads(x, {"640x480+0+0"}, "in the real mode");
  expectscreen(x, pattern, "realmode");
  xdotool(x, {"key", "alt+Return"});
  expectheads(x, {"1600x900+0+0"}, "as a window");
  expectscreen(x, compose(1600, 900, expected.frames[0], 480, 210, 1), "window");
  xdotool(x, {"key", "alt+Return"});
  expectheads(x, {"640x480+0+0"}, "in the real mode again");
  expectscreen(x, pattern, "realmode-again");
  xdotool(x, {"key", "T"});
  expectscreen(x, onscreen(expected.frames[1]), "textpage");
  xdotool(x, {"key", "x"});
  expectscreen(x, onscreen(expected.frames[2]), "pattern-after-textpage");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(5s), 0) << run.err();
  EXPECT_EQ(run.out(), expected.out);
  expectheads(x, {"1600x900+0+0"}, "after Esc");
}

enum class How { esc, signal, closewindow, destroywindow, killclient };

struct Ending {
  const char* name;
  How how;
  int signal;
  int status;
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class RestoresTheMode : public testing::TestWithParam<Ending> {};

// The display mode as it was found, however the program ends short of SIGKILL; the X
// connection killed (as xkill does) ends it with status 1 and a line on standard error.
TEST_P(RestoresTheMode, AtTheEnd) {
  const Ending& e = GetParam();
  XORG_OR_SKIP(x, DummyVideo{});
  Running run(x, realmode);
  expectheads(x, {"640x480+0+0"}, "in the real mode");
  expectscreen(x, onscreen(replay("").frames.at(0)), "realmode");
  const unsigned long window = x.findwindow("Brellix");
  ASSERT_NE(window, 0u);
  switch (e.how) {
    case How::esc:
      xdotool(x, {"key", "Escape"});
      break;
    case How::signal:
      run.process->signal(e.signal);
      break;
    case How::closewindow:
      ASSERT_TRUE(x.closewindow("Brellix"));
      break;
    case How::destroywindow:
      xdotool(x, {"windowclose", std::to_string(window)});
      break;
    case How::killclient:
      EXPECT_EQ(testsupport::run({.argv = {"xkill", "-id", std::to_string(window)},
                                  .env = environment({{"DISPLAY", x.name()}})},
                                 30s)
                    .status,
                0);
      break;
  }
  // SIGRTMIN is no constant: its status is worked out here.
  const int status =
      e.how == How::signal && e.status == 0 && e.signal == SIGRTMIN ? 128 + SIGRTMIN : e.status;
  EXPECT_EQ(run.process->wait(5s), status) << run.err();
  expectheads(x, {"1600x900+0+0"}, "after the end");
  if (e.how == How::killclient) {
    EXPECT_NE(run.err().find("brellix: the connection to the X server"), std::string::npos)
        << run.err();
  }
}

INSTANTIATE_TEST_SUITE_P(RealMode, RestoresTheMode,
                         testing::Values(Ending{"Esc", How::esc, 0, 0},
                                         Ending{"HungUp", How::signal, SIGHUP, 0},
                                         Ending{"Terminated", How::signal, SIGTERM, 0},
                                         Ending{"Interrupted", How::signal, SIGINT, 0},
                                         Ending{"Quit", How::signal, SIGQUIT, 0},
                                         Ending{"WindowClosed", How::closewindow, 0, 0},
                                         Ending{"WindowDestroyed", How::destroywindow, 0, 0},
                                         Ending{"ConnectionKilled", How::killclient, 0, 1},
                                         // Signals that end a process by themselves: the
                                         // program ends as Esc does, then by the signal.
                                         Ending{"User1", How::signal, SIGUSR1, 128 + SIGUSR1},
                                         Ending{"User2", How::signal, SIGUSR2, 128 + SIGUSR2},
                                         Ending{"Alarm", How::signal, SIGALRM, 128 + SIGALRM},
                                         Ending{"Pipe", How::signal, SIGPIPE, 128 + SIGPIPE},
                                         Ending{"CpuLimit", How::signal, SIGXCPU, 128 + SIGXCPU},
                                         Ending{"Realtime", How::signal, SIGRTMIN, 0},
                                         // Faults: the mode back first, then the signal.
                                         Ending{"Abort", How::signal, SIGABRT, 128 + SIGABRT},
                                         Ending{"Segfault", How::signal, SIGSEGV, 128 + SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two runs in the real mode at once: the second finds the first's 640 x 480, the one that
// ends first leaves the other its 640 x 480, and the one that ends last puts back the
// desktop's own mode.
class Overlapping : public testing::TestWithParam<bool> {};

TEST_P(Overlapping, RunsPutBackTheDesktopsMode) {
  const bool firstendsfirst = GetParam();
  XORG_OR_SKIP(x, DummyVideo{});
  const Image pattern = onscreen(replay("").frames.at(0));
  Running first(x, realmode);
  expectheads(x, {"640x480+0+0"}, "the first in the real mode");
  expectscreen(x, pattern, "first");
  Running second(x, realmode);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (second.err().find("brellix: display") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_NE(second.err().find("brellix: display"), std::string::npos) << second.err();
  Running& early = firstendsfirst ? first : second;
  Running& late = firstendsfirst ? second : first;
  early.process->signal(SIGTERM);
  EXPECT_EQ(early.process->wait(5s), 0) << early.err();
  // The one that goes on keeps its 640 x 480 and its pattern.
  expectheads(x, {"640x480+0+0"}, "while the other still runs");
  expectscreen(x, pattern, "the other");
  late.process->signal(SIGTERM);
  EXPECT_EQ(late.process->wait(5s), 0) << late.err();
  expectheads(x, {"1600x900+0+0"}, "after both ended");
  EXPECT_FALSE(desktopmodeskept(x)) << "the last run left its record on the root window";
}

// After kill -9 nothing can put the mode back, but the record of the desktop's own mode stays
// on the root window: the next run puts that back at its end, and takes the record away.
TEST(RealMode, TheRunAfterAKillPutsBackTheDesktopsMode) {
  XORG_OR_SKIP(x, DummyVideo{});
  const Image pattern = onscreen(replay("").frames.at(0));
  {
    Running killed(x, realmode);
    expectheads(x, {"640x480+0+0"}, "the first in the real mode");
    expectscreen(x, pattern, "first");
    killed.process->signal(SIGKILL);
    EXPECT_EQ(killed.process->wait(5s), 128 + SIGKILL);
  }
  EXPECT_TRUE(desktopmodeskept(x));
  Running next(x, realmode);
  expectscreen(x, pattern, "next");
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(next.process->wait(5s), 0) << next.err();
  expectheads(x, {"1600x900+0+0"}, "after the next run");
  EXPECT_FALSE(desktopmodeskept(x));
}

INSTANTIATE_TEST_SUITE_P(RealMode, Overlapping, testing::Values(true, false), [](const auto& info) {
  return std::string(info.param ? "FirstEndsFirst" : "SecondEndsFirst");
});

// Standard error a pipe whose reader has gone at once: the lines that cannot be written end
// nothing, and Esc puts the mode back.
TEST(RealMode, StandardErrorWithoutAReaderLeavesTheModeAsItWas) {
  XORG_OR_SKIP(x, DummyVideo{});
  Running run(x, realmode, {.redirection = "2>&1 | true"});
  expectheads(x, {"640x480+0+0"}, "in the real mode");
  expectscreen(x, onscreen(replay("").frames.at(0)), "realmode");
  xdotool(x, {"key", "b"});
  expectscreen(x, onscreen(replay("b").frames.at(1)), "blue");
  xdotool(x, {"key", "Escape"});
  EXPECT_TRUE(run.process->wait(5s).has_value());
  expectheads(x, {"1600x900+0+0"}, "after Esc");
}

// The refresh rate of the first head's mode, as xrandr shows it ("75.00*"), rounded.
int currentrate(XServer& x) {
  const testsupport::Ran ran =
      testsupport::capture({"env", "DISPLAY=" + x.name(), "xrandr", "--query"}, 30s);
  std::istringstream lines(ran.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t star = line.find('*');
    if (star == std::string::npos) continue;
    const std::size_t start = line.find_last_of(' ', star) + 1;
    return static_cast<int>(std::stod(line.substr(start, star - start)) + 0.5);
  }
  return 0;
}

// A rate among the monitor's 640 x 480 modes (a tube flickers less at 72 or 75 Hz); one it
// does not have gives the 60 Hz mode and a line naming the rates it has.
TEST(RealMode, AtTheRateAsked) {
  XORG_OR_SKIP(x, DummyVideo{});
  const Image pattern = onscreen(replay("").frames.at(0));
  {
    Running run(x, {{"BRELLIX_MODE", "640x480@75"}});
    expectheads(x, {"640x480+0+0"}, "in the real mode at 75 Hz");
    expectscreen(x, pattern, "realmode-75");
    EXPECT_EQ(currentrate(x), 75);
    xdotool(x, {"key", "Escape"});
    EXPECT_EQ(run.process->wait(5s), 0) << run.err();
    EXPECT_NE(run.err().find("at 75 Hz"), std::string::npos) << run.err();
  }
  expectheads(x, {"1600x900+0+0"}, "after Esc");
  Running run(x, {{"BRELLIX_MODE", "640x480@61"}});
  expectheads(x, {"640x480+0+0"}, "in the real mode without the rate asked");
  EXPECT_EQ(currentrate(x), 60);
  xdotool(x, {"key", "Escape"});
  EXPECT_EQ(run.process->wait(5s), 0) << run.err();
  EXPECT_NE(run.err().find("offers 640x480 at "), std::string::npos) << run.err();
  EXPECT_NE(run.err().find("not at 61 Hz; using 60 Hz"), std::string::npos) << run.err();
}

// Two heads: the second one switches to 640 x 480 and shows the pattern there, the first one
// keeps its mode, and a hang-up puts the second one back.
TEST(RealMode, OnTheSecondHead) {
  XORG_OR_SKIP(x, (DummyVideo{{{"1600x900", "640x480"}, {"1280x1024", "640x480"}}}));
  expectheads(x, {"1600x900+0+0", "1280x1024+1600+0"}, "at the start");
  Running run(x, {{"BRELLIX_MODE", "640x480"}, {"BRELLIX_DISPLAY", "1"}});
  expectheads(x, {"1600x900+0+0", "640x480+1600+0"}, "in the real mode");
  const Image pattern = onscreen(replay("").frames.at(0));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  Difference d;
  do {
    const Image shown = x.grab();
    if (shown.width >= 2240 && shown.height >= 480) {
      d = compare(crop(shown, 1600, 0, 640, 480), pattern);
    }
  } while (d.count != 0 && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(d.count, 0) << "the second head does not show the pattern: " << run.err();
  run.process->signal(SIGHUP);
  EXPECT_EQ(run.process->wait(5s), 0) << run.err();
  expectheads(x, {"1600x900+0+0", "1280x1024+1600+0"}, "after the end");
}

}  // namespace
}  // namespace e2e
