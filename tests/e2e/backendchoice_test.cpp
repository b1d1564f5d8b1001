// Which back-end the real brellix takes, on a machine without any display: the console's
// where no desktop is named or where it is asked for, SDL's where a desktop or an SDL video
// driver is named or the console is refused. Each says why it cannot open a display in its
// own words: the console names /dev/dri.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/environment.h"
#include "tests/e2e/session.h"
#include "tests/support/process.h"
#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

struct Choice {
  const char* name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> settings;
  bool console;
};

void PrintTo(const Choice& c, std::ostream* os) {
  *os << c.name;
}

class BackEnd : public testing::TestWithParam<Choice> {};

TEST_P(BackEnd, ChosenFromTheEnvironmentAndTheOptions) {
  const Choice& c = GetParam();
  if (std::filesystem::exists("/dev/dri") || std::filesystem::exists("/dev/fb0")) {
    GTEST_SKIP() << "this machine has a display device, which the console back-end would open";
  }
  testsupport::TempDir folder;
  std::vector<std::string> argv{brellix()};
  argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
  const testsupport::Ran ran = testsupport::run(
      {.argv = argv, .env = environment(c.settings), .out = folder / "out", .err = folder / "err"},
      20s);
  EXPECT_EQ(ran.status, 1);
  const std::string err = testsupport::readfile(folder / "err");
  EXPECT_NE(err.find("brellix: no display can be opened: "), std::string::npos) << err;
  EXPECT_EQ(err.find("/dev/dri") != std::string::npos, c.console) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Console, BackEnd,
    testing::Values(
        Choice{"NothingNamed", {}, {}, true},
        Choice{"ListedWithNothingNamed", {"--list-displays"}, {}, true},
        Choice{"X11Named", {}, {{"DISPLAY", ":999"}}, false},
        Choice{"WaylandNamed", {}, {{"WAYLAND_DISPLAY", "nowhere-999"}}, false},
        Choice{"SdlDriverNamed", {}, {{"SDL_VIDEODRIVER", "x11"}}, false},
        Choice{"AskedForByOption", {"--console"}, {{"DISPLAY", ":999"}}, true},
        Choice{"AskedForByVariable", {}, {{"DISPLAY", ":999"}, {"BRELLIX_CONSOLE", "1"}}, true},
        Choice{"Refused", {}, {{"BRELLIX_CONSOLE", "0"}}, false},
        Choice{"OptionOverRefusal", {"--console"}, {{"BRELLIX_CONSOLE", "0"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
