// Moving the overlays with their snapshots: limits, the calls a move makes, and what it
// leaves on the screen.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/program/fixture.h"

namespace programtest {
namespace {

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};

// Where each move left the overlay: the corner of the snapshot it saved at its new place.
Point savedat(const std::vector<std::string>& segment, const std::string& buffer) {
  for (const std::string& line : segment) {
    std::istringstream in(line);
    std::string op, buf;
    int l, t, r, b;
    if (in >> op >> l >> t >> r >> b >> buf && op == "getimage" && buf == buffer) return {l, t};
  }
  return {-1, -1};
}

TEST(Move, StopsAtTheLimits) {
  const struct {
    std::vector<Key> keys;
    const char* buffer;
    std::vector<Point> places;
  } cases[] = {
      {{up, up}, "buf1", {{221, 70}, {221, 1}}},
      {{right, right, right}, "buf1", {{321, 170}, {421, 170}, {440, 170}}},
      {{down, down}, "buf1", {{221, 270}, {221, 328}}},
      {{left, left, left, left}, "buf1", {{121, 170}, {21, 170}, {1, 170}, {1, 170}}},
      {{kp2, kp2}, "buf3", {{113, 440}, {113, 449}}},
      {{kp4, kp4, kp4}, "buf3", {{13, 340}, {1, 340}, {1, 340}}},
      {{kp6, kp6}, "buf3", {{213, 340}, {224, 340}}},
      {{kp8, kp8, kp8, kp8}, "buf3", {{113, 240}, {113, 140}, {113, 40}, {113, 1}}},
  };
  for (const auto& c : cases) {
    std::vector<Key> keys = c.keys;
    keys.push_back(esc);
    Record r = run(keys);
    for (std::size_t k = 0; k < c.places.size(); ++k) {
      EXPECT_EQ(savedat(r.segment(static_cast<int>(k)), c.buffer), c.places[k])
          << c.buffer << " move " << k;
    }
  }
}

TEST(Move, OnlyRestoresSavesAndPutsEvenWhenClamped) {
  Record r = run({left, left, left, left, kp2, esc});
  EXPECT_EQ(r.segment(3), (std::vector<std::string>{
                              "putimage 113 340 buf3 COPY_PUT", "putimage 1 170 buf1 COPY_PUT",
                              "getimage 1 170 199 320 buf1", "putimage 113 340 buf4 COPY_PUT",
                              "putimage 1 170 buf2 COPY_PUT"}));
  EXPECT_EQ(r.segment(4), (std::vector<std::string>{
                              "putimage 1 170 buf1 COPY_PUT", "putimage 113 340 buf3 COPY_PUT",
                              "getimage 113 440 527 470 buf3", "putimage 1 170 buf2 COPY_PUT",
                              "putimage 113 440 buf4 COPY_PUT"}));
  EXPECT_EQ(r.shown[4].screen.pixels, r.shown[3].screen.pixels);  // the clamped move shows nothing
}

// Which overlay an arrow's scan code moves depends on its character: the keypad digit of
// that direction moves the bar, anything else the legend box.
TEST(Move, CharacterChoosesTheOverlay) {
  const struct {
    Key key;
    const char* buffer;
    Point place;
  } cases[] = {
      {up, "buf1", {221, 70}},
      {kp8, "buf3", {113, 240}},
      {{'2', up.scan}, "buf1", {221, 70}},
      {{keys::scan::grey_prefix, up.scan}, "buf1", {221, 70}},  // as function 10h gives grey Up
      {down, "buf1", {221, 270}},
      {kp2, "buf3", {113, 440}},
      {{'8', down.scan}, "buf1", {221, 270}},
      {left, "buf1", {121, 170}},
      {kp4, "buf3", {13, 340}},
      {{'6', left.scan}, "buf1", {121, 170}},
      {right, "buf1", {321, 170}},
      {kp6, "buf3", {213, 340}},
      {{'4', right.scan}, "buf1", {321, 170}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.key.character) << "/" << int(c.key.scan));
    Record r = run({c.key, esc});
    const std::vector<std::string> segment = r.segment(0);
    EXPECT_EQ(savedat(segment, c.buffer), c.place);
    EXPECT_EQ(segment.size(), 5u);  // a move, and no frame after it
  }
}

// The pixels of a rectangle of the screen.
std::vector<int> region(const vga::Screen& s, int left, int top, int width, int height) {
  std::vector<int> v;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) v.push_back(s.at(x, y));
  }
  return v;
}

TEST(Move, TheBoxArrivesAsDrawnAndThePatternReturnsBehindIt) {
  Record r = run({ch('w'), right, esc});
  const vga::Screen &before = r.shown[1].screen, &after = r.shown[2].screen;
  EXPECT_EQ(region(after, 321, 170, 199, 151), region(before, 221, 170, 199, 151));
  // Where the box was, the pattern, as a frame with the box elsewhere shows it.
  Record plain = run({right, ch('w'), esc});
  EXPECT_EQ(region(after, 221, 170, 100, 151), region(plain.shown[2].screen, 221, 170, 100, 151));
  // Nothing else changed.
  int changed = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = y >= 170 && y <= 321 && x >= 221 && x <= 520;
      changed += !inside && before.at(x, y) != after.at(x, y);
    }
  }
  EXPECT_EQ(changed, 0);
}

TEST(Move, OutlinePixelsOutsideTheBarStayBehind) {
  Record r = run({kp2, esc});
  const vga::Screen& s = r.shown[1].screen;
  EXPECT_EQ(s.at(125, 339), 8);  // swatch 0's top outline, above where the bar was
  EXPECT_EQ(s.at(125, 371), 8);  // and below it
  EXPECT_EQ(s.at(112, 355), 8);  // left of it
  EXPECT_EQ(s.at(125, 355), 0);  // inside, the pattern is back
}

TEST(Move, BackgroundsSavedOverlappingBringTheOtherOverlayBack) {
  // The box over the bar at a frame: its background holds bar pixels. The bar moves away,
  // then the box: putting its background back shows swatch 4 where no bar is any more.
  Record r = run({down, down, ch('w'), kp8, right, esc});
  const vga::Screen& s = r.shown[5].screen;
  EXPECT_EQ(s.at(233, 363), 4);
  // Before the box moved, the box covered that place.
  EXPECT_EQ(r.shown[4].screen.at(233, 363), 0);
}

}  // namespace
}  // namespace programtest
