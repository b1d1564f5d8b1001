#include "platform/sdl/displays.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One line a monitor, whatever its name holds; a monitor smaller than the pattern says so.
TEST(Monitors, AreDescribedOnOneLineEach) {
  const struct {
    sdl::Monitor monitor;
    std::string line;
  } cases[] = {
      {{0, "DP-1", 2560, 1440, 60, 3},
       "display 0 (DP-1): 2560x1440 at 60 Hz; the pattern at scale 3"},
      {{1, "", 1280, 1024, 0, 2},
       "display 1 (unnamed): 1280x1024 at an unknown refresh rate; the pattern at scale 2"},
      {{2, "Evil\n\x1b[2J", 640, 480, 75, 1},
       "display 2 (Evil\\n\\x1b[2J): 640x480 at 75 Hz; the pattern at scale 1"},
      {{3, "Tiny", 320, 240, 60, 1},
       "display 3 (Tiny): 320x240 at 60 Hz; too small for the pattern, whose edges would be cut"},
  };
  for (const auto& c : cases) EXPECT_EQ(sdl::describe(c.monitor), c.line);
}

}  // namespace
