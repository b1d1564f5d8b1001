// Which display system answers for each of SDL's video drivers: SDL names the console's
// driver "KMSDRM", and a lookup that missed it would show the pattern there without the
// check that some key can end it.
#include "platform/sdl/displaysystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplaySystem, AnswersForItsDriverInAnyCase) {
  const struct {
    const char* driver;
    std::string system;  // empty: the defaults
  } cases[] = {
      {"x11", "x11"},       {"X11", "x11"}, {"wayland", "wayland"}, {"KMSDRM", "KMSDRM"},
      {"kmsdrm", "KMSDRM"}, {"dummy", ""},  {"offscreen", ""},      {"", ""},
      {"x11-but-not", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sdl::display_system(c.driver).driver, c.system) << c.driver;
  }
}

// A driver that needs nothing beyond SDL is asked for nothing: no picture of its own, no
// connection to poll, no window lost behind SDL's back, a window manager assumed.
TEST(DisplaySystem, TheDefaultsAskNothingMore) {
  const sdl::DisplaySystem& plain = sdl::display_system("dummy");
  EXPECT_EQ(plain.start_video, nullptr);
  EXPECT_EQ(plain.ready_keys(), "");
  EXPECT_TRUE(plain.has_window_manager(nullptr));
  EXPECT_EQ(plain.watch_window(nullptr), -1);
  EXPECT_FALSE(plain.window_gone(nullptr));
  EXPECT_FALSE(plain.await_compositor(nullptr));
  EXPECT_EQ(plain.open_picture(nullptr), nullptr);
  EXPECT_FALSE(plain.surface_presents);
}

}  // namespace
