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

// A few rows at a time: each call sees and keeps only its own rows, joins changes only
// within them, and rows outside the picture count for nothing.
TEST(Changes, ByRowsSeesAndKeepsOnlyThoseRows) {
  vga::Changes changes;
  Picture p;
  EXPECT_FALSE(changes.kept_at(width, height));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height, 20, 10), (Areas{{0, 20, width, 10}}));
  EXPECT_FALSE(changes.kept_at(width, height));  // nothing kept by a part before keep()
  changes.keep(p.pixels.data(), width, height);
  EXPECT_TRUE(changes.kept_at(width, height));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), Areas{});

  p.set(4, 18, 1).set(9, 21, 1).set(1, 50, 1);
  EXPECT_EQ(changes.since(p.pixels.data(), width, height, 0, 20), (Areas{{4, 18, 1, 1}}));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height, 20, 20), (Areas{{9, 21, 1, 1}}));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height, 40, 100), (Areas{{1, 50, 1, 1}}));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height, 60, 5), Areas{});
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), Areas{});  // all of it was kept

  p.set(4, 18, 3).set(1, 50, 3);
  EXPECT_EQ(changes.since(p.pixels.data(), width, height, 0, 30), (Areas{{4, 18, 1, 1}}));
  EXPECT_EQ(changes.since(p.pixels.data(), width, height), (Areas{{1, 50, 1, 1}}));  // not seen yet
}

// A row's changes found from both ends a word at a time: every first and last place in rows
// of every width up to a few words, so that each place in a word and the bytes past the last
// whole word show.
TEST(Changes, EveryFirstAndLastPlaceInARow) {
  for (int w = 1; w <= 19; ++w) {
    for (int first = 0; first < w; ++first) {
      for (int last = first; last < w; ++last) {
        std::vector<std::uint8_t> picture(w * 3, 3);
        vga::Changes changes;
        changes.since(picture.data(), w, 3);
        picture[w + first] = 200;  // only the high bits: still a change
        picture[w + last] = 200;
        ASSERT_EQ(changes.since(picture.data(), w, 3), (Areas{{first, 1, last - first + 1, 1}}))
            << "width " << w << ", changes at " << first << " and " << last;
      }
    }
  }
}

}  // namespace
