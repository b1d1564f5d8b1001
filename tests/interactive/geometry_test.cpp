#include "platform/interactive/geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
  int output_width, output_height, picture_width, picture_height;
  interactive::Placement expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.picture_width << "x" << c.picture_height << " on " << c.output_width << "x"
      << c.output_height;
}

class Place : public testing::TestWithParam<Case> {};

TEST_P(Place, WholeScaleCentred) {
  const Case& c = GetParam();
  const interactive::Placement p =
      interactive::place(c.output_width, c.output_height, c.picture_width, c.picture_height);
  EXPECT_EQ(p.scale, c.expected.scale);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
  EXPECT_EQ(p.width, c.expected.width);
  EXPECT_EQ(p.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, Place,
    testing::Values(
        // x, y, width, height, scale
        Case{640, 480, 640, 480, {0, 0, 640, 480, 1}},
        Case{1920, 1080, 640, 480, {320, 60, 1280, 960, 2}},    // the height limits
        Case{3840, 2160, 640, 480, {640, 120, 2560, 1920, 4}},  // HiDPI: physical pixels
        Case{1280, 2000, 640, 480, {0, 520, 1280, 960, 2}},     // the width limits
        Case{1279, 959, 640, 480, {319, 239, 640, 480, 1}},     // one pixel short of 2
        Case{641, 481, 640, 480, {0, 0, 640, 480, 1}},          // odd leftover goes right
        Case{600, 400, 640, 480, {-20, -40, 640, 480, 1}},      // too small: cut, centred
        Case{640, 480, 640, 400, {0, 40, 640, 400, 1}},         // the text mode
        Case{1920, 1200, 640, 400, {0, 0, 1920, 1200, 3}}));

// The text mode's 640 x 400 inside the graphics screen's place: its scale, 40 of its pixels
// of black above and below, whatever scale the page alone would get.
struct Inside {
  int output_width, output_height;
  interactive::Placement expected;
};

void PrintTo(const Inside& c, std::ostream* os) {
  *os << "640x480 on " << c.output_width << "x" << c.output_height;
}

class CentreIn : public testing::TestWithParam<Inside> {};

TEST_P(CentreIn, TheGraphicsScreensScaleAndMiddle) {
  const Inside& c = GetParam();
  const interactive::Placement screen =
      interactive::place(c.output_width, c.output_height, 640, 480);
  const interactive::Placement p = interactive::centrein(screen, 640, 400);
  EXPECT_EQ(p.scale, c.expected.scale);
  EXPECT_EQ(p.x, c.expected.x);
  EXPECT_EQ(p.y, c.expected.y);
  EXPECT_EQ(p.width, c.expected.width);
  EXPECT_EQ(p.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Outputs, CentreIn,
                         testing::Values(
                             // alone the page would be at scale 2, 5, 2 and 3
                             Inside{1600, 900, {480, 250, 640, 400, 1}},
                             Inside{3840, 2160, {640, 280, 2560, 1600, 4}},
                             Inside{1920, 1080, {320, 140, 1280, 800, 2}},
                             Inside{1920, 1440, {0, 120, 1920, 1200, 3}},
                             Inside{600, 400, {-20, 0, 640, 400, 1}}));  // cut like the screen

}  // namespace
