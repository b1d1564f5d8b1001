// What changed since the last picture: everything at first and after a change of size,
// nothing for the same picture, and otherwise one rectangle per band of changed rows,
// each as wide as its changes.
#include "platform/vga/changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vga {
void PrintTo(const Area& a, std::ostream* os) {
  *os << "{" << a.x << ", " << a.y << ", " << a.width << " x " << a.height << "}";
}
}  // namespace vga

namespace {

using vga::Area;
using Areas = std::vector<Area>;

constexpr int width = 40, height = 60;

struct Picture {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(width * height, 3);
  Picture& set(int x, int y, std::uint8_t c) {
    pixels[y * width + x] = c;
    return *this;
  }
};

TEST(Changes, AllAtFirstThenOnlyWhatDiffers) {
  vga::Changes changes;
  Picture p;
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), (Areas{{0, 0, width, height}}));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), Areas{});

  p.set(5, 7, 9);
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), (Areas{{5, 7, 1, 1}}));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), Areas{});  // it was kept

  p.set(5, 7, 3);  // back as it was: a change again
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), (Areas{{5, 7, 1, 1}}));
}

TEST(Changes, NearRowsJoinFarOnesSplit) {
  vga::Changes changes;
  Picture p;
  changes.since(p.pixels.data(), width, height);
  p.set(30, 10, 1).set(2, 18, 1).set(39, 40, 1).set(0, 48, 1).set(7, 59, 1);
  EXPECT_EQ(changes.since(p.pixels.data(), width, height),
            (Areas{{2, 10, 29, 9}, {0, 40, 40, 9}, {7, 59, 1, 1}}));
}

TEST(Changes, AnotherSizeIsAllNew) {
  vga::Changes changes;
  Picture p;
  changes.since(p.pixels.data(), width, height);
  EXPECT_EQ(changes.since(p.pixels.data(), height, width), (Areas{{0, 0, height, width}}));
}

}  // namespace
