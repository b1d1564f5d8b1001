// A keystroke as tests and reports print it, and as the BIOS word it is.
#include "platform/keys/keystroke.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Keystroke, PrintsAsItsRawTokenAndItsCharacter) {
  std::ostringstream printed;
  printed << keys::Keystroke{'8', 0x48} << " / " << keys::Keystroke{0, 0x4B} << " / "
          << keys::Keystroke{0x82, 0x12};
  EXPECT_EQ(printed.str(), "0x4838 '8' / 0x4B00 / 0x1282");
  EXPECT_EQ(keys::describe({0x1B, 0x01}), "0x011B");
}

TEST(Keystroke, IsTheWordInAx) {
  EXPECT_EQ(keys::word({'8', 0x48}), 0x4838);
  EXPECT_EQ(keys::fromword(0xFFEE), (keys::Keystroke{0xEE, 0xFF}));
  EXPECT_NE((keys::Keystroke{'8', 0x48}), (keys::Keystroke{'8', 0x50}));
  EXPECT_NE((keys::Keystroke{'8', 0x48}), (keys::Keystroke{'2', 0x48}));
}

}  // namespace
