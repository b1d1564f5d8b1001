// brellix's command line on the real binary: help, the version and mistakes need no display
// at all and never open one (run here with no X server and no Wayland compositor named);
// --list-displays lists the monitors of the server it is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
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

TEST(CommandLine, ListDisplaysOnOneScreen) {
  XServer x(1280, 1024);
  const Ran ran = brellix({"--list-displays"}, {{"DISPLAY", x.name()}});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(std::regex_match(
      ran.out, std::regex(R"(display 0 \([^)]+\): 1280x1024 at [^;]+; the pattern at scale 2\n)")))
      << ran.out;
  EXPECT_EQ(ran.err, "");
}

// On Wayland, as the compositor's outputs: two of 800 x 600, where the pattern fits once.
TEST(CommandLine, ListDisplaysOnWaylandWithTwoOutputs) {
  XServer x(1920, 1200);
  const Compositor wayland(x, 2, 800, 600);
  // Only the compositor is named, so SDL's Wayland driver is the one that starts.
  const Ran ran = brellix({"--list-displays"}, wayland.settings());
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_TRUE(std::regex_match(
      ran.out, std::regex(R"(display 0 \([^)]+\): 800x600 at 60 Hz; the pattern at scale 1\n)"
                          R"(display 1 \([^)]+\): 800x600 at 60 Hz; the pattern at scale 1\n)")))
      << ran.out;
  EXPECT_EQ(ran.err, "");
}

}  // namespace
}  // namespace e2e
