// brellix's command line on the real binary: help, the version and mistakes need no display
// at all and never open one (run here with no X server and no Wayland compositor named);
// --list-displays lists the monitors of the server it is given.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/compositor.h"
#include "tests/e2e/environment.h"
#include "tests/e2e/xserver.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Ran {
  int status;
  std::string out, err;
};

Ran brellix(const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& settings = {}) {
  testsupport::TempDir folder;
  std::vector<std::string> argv{BRELLIX_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const testsupport::Ran ran = testsupport::run(
      {.argv = argv, .env = environment(settings), .out = folder / "out", .err = folder / "err"},
      20s);
  return {ran.status, testsupport::readfile(folder / "out"), testsupport::readfile(folder / "err")};
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
  for (const std::string asked : {"--help", "-h"}) {
    const Ran help = brellix({asked});
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_TRUE(help.out.starts_with("Usage: brellix ")) << help.out;
    for (const char* part :
         {"--list-displays", "--display N", "BRELLIX_DISPLAY", "Esc", "Exit status"}) {
      EXPECT_NE(help.out.find(part), std::string::npos) << asked << " says nothing of " << part;
    }
    EXPECT_EQ(help.err, "");
  }
  const Ran version = brellix({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("brellix \\d+\\.\\d+\\.\\d+\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
}

// Were the display opened first, there would be a "no display" line and the program's own
// "No VGA" message with status 1: here there is only the one line about the mistake.
TEST(CommandLine, AMistakeExitsTwoWithOneLineBeforeAnythingOpens) {
  const std::vector<std::vector<std::string>> mistakes = {
      {"--bogus"}, {"--display", "x"}, {"--mode", "800x600"}, {"stray"}, {"--window=1"}};
  for (const auto& mistake : mistakes) {
    for (const auto& settings :
         {std::map<std::string, std::string>{}, {{"SDL_VIDEODRIVER", "x11"}}}) {
      const Ran ran = brellix(mistake, settings);
      EXPECT_EQ(ran.status, 2) << mistake[0] << ": " << ran.err;
      EXPECT_EQ(ran.out, "");
      const std::string named = mistake[0].substr(0, mistake[0].find('='));
      EXPECT_TRUE(ran.err.starts_with("brellix: ") && ran.err.ends_with(" (see --help)\n") &&
                  ran.err.find('\n') == ran.err.size() - 1 &&
                  ran.err.find(named) != std::string::npos)
          << ran.err;
    }
  }
}

TEST(CommandLine, ListDisplaysWithoutADisplaySaysWhyAndExitsOne) {
  const Ran ran = brellix({"--list-displays"}, {{"SDL_VIDEODRIVER", "x11"}});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "");
  EXPECT_TRUE(std::regex_match(ran.err, std::regex("brellix: no display can be opened: [^\n]+\n")))
      << ran.err;
}

// --list-displays ran on `settings`' display and listed lines matching `lines`, and said
// nothing else.
void expectlisting(const std::map<std::string, std::string>& settings, const std::string& lines) {
  const Ran ran = brellix({"--list-displays"}, settings);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(std::regex_match(ran.out, std::regex(lines))) << ran.out;
  EXPECT_EQ(ran.err, "");
}

TEST(CommandLine, ListDisplaysOnOneScreen) {
  XServer x(1280, 1024);
  expectlisting({{"DISPLAY", x.name()}},
                R"(display 0 \([^)]+\): 1280x1024 at [^;]+; the pattern at scale 2\n)");
}

// Two X screens of Xvfb are two displays, each with its own size and scale.
TEST(CommandLine, ListDisplaysOnTwoScreens) {
  XServer x(std::vector<std::string>{"1280x1024", "800x600"});
  expectlisting({{"DISPLAY", x.name()}},
                R"(display 0 \([^)]+\): 1280x1024 at [^;]+; the pattern at scale 2\n)"
                R"(display 1 \([^)]+\): 800x600 at [^;]+; the pattern at scale 1\n)");
}

// Two heads of Xorg's dummy driver, side by side on one screen, as two monitors are: their
// outputs' names, modes and refresh rates.
TEST(CommandLine, ListDisplaysOnTwoOutputs) {
  std::unique_ptr<XServer> x;
  try {
    x = std::make_unique<XServer>(DummyVideo{{{"1600x900"}, {"1280x1024"}}});
  } catch (const Unavailable& why) {
    GTEST_SKIP() << why.reason;
  }
  expectlisting({{"DISPLAY", x->name()}},
                R"(display 0 \(DUMMY0\): 1600x900 at \d+ Hz; the pattern at scale 1\n)"
                R"(display 1 \(DUMMY1\): 1280x1024 at \d+ Hz; the pattern at scale 2\n)");
}

// brellix started on a server and ended with Ctrl+C once it has shown the pattern: the
// lines it wrote on standard error by then, and its status.
Ran shown(XServer& x, const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& settings) {
  testsupport::TempDir folder;
  std::vector<std::string> argv{BRELLIX_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::map<std::string, std::string> named = settings;
  named["DISPLAY"] = x.name();
  testsupport::Process process(
      {.argv = argv, .env = environment(named), .out = folder / "out", .err = folder / "err"});
  // The line that names the display comes once the first picture is on the screen.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (testsupport::readfile(folder / "err").find("brellix: display ") == std::string::npos &&
         process.running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  process.signal(SIGINT);
  const int status = process.wait(10s).value_or(-1);
  return {status, testsupport::readfile(folder / "out"), testsupport::readfile(folder / "err")};
}

// The variables are read, and an option given instead wins without a word about its
// variable's value.
TEST(CommandLine, OptionsWinOverTheirVariablesOnTheRealBinary) {
  XServer x(1280, 1024);
  const std::map<std::string, std::string> settings{{"BRELLIX_DISPLAY", "7"},
                                                    {"BRELLIX_WINDOW", "maybe"}};
  const Ran variables = shown(x, {}, settings);
  EXPECT_EQ(variables.status, 0) << variables.err;
  EXPECT_NE(variables.err.find("BRELLIX_WINDOW=maybe is not understood"), std::string::npos)
      << variables.err;
  EXPECT_NE(variables.err.find("there is no display 7, only 0 to 0"), std::string::npos)
      << variables.err;
  EXPECT_NE(variables.err.find("; full screen, 1280x1024 pixels; scale 2"), std::string::npos)
      << variables.err;

  const Ran options = shown(x, {"--display", "0", "--window"}, settings);
  EXPECT_EQ(options.status, 0) << options.err;
  EXPECT_TRUE(
      std::regex_match(options.err, std::regex("brellix: display 0 [^\n]*; window, 640x480 pixels; "
                                               "scale 1[^\n]*\n")))
      << options.err;
}

// What brellix prints of itself where it cannot go (the full device, a pipe whose reader has
// gone): one line and status 1, as for the closing text, never a silent end by SIGPIPE.
TEST(CommandLine, PrintingThatCannotBeWrittenIsSaidOnOneLine) {
  XServer x(1280, 1024);
  for (const char* asked : {"--help", "--version", "--list-displays"}) {
    for (const bool readerless : {false, true}) {
      SCOPED_TRACE(std::string(asked) +
                   (readerless ? " into a pipe without a reader" : " into /dev/full"));
      testsupport::TempDir folder;
      std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", BRELLIX_PATH,
                                    asked};
      if (readerless) argv.erase(argv.begin(), argv.begin() + 3);
      const testsupport::Ran ran = testsupport::run({.argv = argv,
                                                     .env = environment({{"DISPLAY", x.name()}}),
                                                     .err = folder / "err",
                                                     .outreaderless = readerless},
                                                    20s);
      const std::string err = testsupport::readfile(folder / "err");
      EXPECT_EQ(ran.status, 1) << err;
      EXPECT_EQ(err, std::string("brellix: standard output cannot be written: ") +
                         (readerless ? "Broken pipe" : "No space left on device") + "\n");
    }
  }
}

// On Wayland, as the compositor's outputs: two of 800 x 600, where the pattern fits once.
TEST(CommandLine, ListDisplaysOnWaylandWithTwoOutputs) {
  XServer x(1920, 1200);
  const Compositor wayland(x, 2, 800, 600);
  // Only the compositor is named, so SDL's Wayland driver is the one that starts.
  expectlisting(wayland.settings(),
                R"(display 0 \([^)]+\): 800x600 at 60 Hz; the pattern at scale 1\n)"
                R"(display 1 \([^)]+\): 800x600 at 60 Hz; the pattern at scale 1\n)");
}

}  // namespace
}  // namespace e2e
