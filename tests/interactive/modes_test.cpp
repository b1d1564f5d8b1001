// Which of a monitor's modes the pattern gets: the one the console shows, or the monitor's
// own 640 x 480 at the rate asked for, and a note whenever that cannot be had.
#include "platform/interactive/modes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using interactive::Mode;

// A CRT's list as a VGA monitor's EDID gives it: its native mode first, 640 x 480 at three
// rates, listed out of order.
const std::vector<Mode> crt = {{1024, 768, 75, true}, {1024, 768, 60, false},
                               {800, 600, 60, false}, {640, 480, 75, false},
                               {640, 480, 60, false}, {640, 480, 72, false}};
const std::vector<Mode> flat = {{1920, 1080, 60, true}, {1280, 720, 60, false}};
const std::vector<Mode> nopreferred = {{1280, 1024, 60, false}, {1024, 768, 70, false}};

struct Case {
  const char* name;
  const std::vector<Mode>* modes;
  int current;
  bool realmode;
  int refresh;
  int chosen;
  const char* note;  // a part of the note; empty when there must be none
};

TEST(ChooseMode, FromTheConnectorsList) {
  const Case cases[] = {
      {"the console's own mode is kept", &crt, 2, false, 0, 2, ""},
      {"a dark connector gets the preferred", &crt, -1, false, 0, 0, ""},
      {"no preferred: the first", &nopreferred, -1, false, 0, 0, ""},
      {"640x480 at 60 Hz where there is one", &crt, 0, true, 0, 4, ""},
      {"640x480 at the rate asked", &crt, 0, true, 75, 3, ""},
      {"640x480 at 72 Hz", &crt, 0, true, 72, 5, ""},
      {"a rate not offered: 60 Hz, said", &crt, 0, true, 85, 4,
       "display 3 offers 640x480 at 75, 60, 72 Hz, not at 85 Hz; using 60 Hz"},
      {"no 640x480: the usual mode, said", &flat, 0, true, 0, 0,
       "display 3 offers no 640x480 mode; full screen on its own mode, 1920x1080@60"},
      {"no 640x480, a rate asked", &flat, 1, true, 75, 1, "offers no 640x480 mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const interactive::ModeChoice choice =
        interactive::choose_mode(*c.modes, c.current, c.realmode, c.refresh, 3);
    EXPECT_EQ(choice.index, c.chosen);
    if (*c.note == 0) {
      EXPECT_EQ(choice.note, "");
    } else {
      EXPECT_NE(choice.note.find(c.note), std::string::npos) << choice.note;
    }
  }
}

TEST(ChooseMode, The640x480WithoutSixtyIsTheFirstListed) {
  const std::vector<Mode> modes = {
      {800, 600, 60, true}, {640, 480, 72, false}, {640, 480, 75, false}};
  EXPECT_EQ(interactive::choose_mode(modes, 0, true, 0, 0).index, 1);
}

TEST(ChooseMode, NoneFromAnEmptyList) {
  EXPECT_EQ(interactive::choose_mode({}, -1, false, 0, 0).index, -1);
  EXPECT_EQ(interactive::choose_mode({}, -1, true, 75, 0).index, -1);
}

TEST(RefreshRate, FromTheTiming) {
  // The VGA's own 640 x 480: 25.175 MHz over 800 x 525, 59.94 Hz.
  EXPECT_EQ(interactive::refresh_rate(25175, 800, 525, false, false), 60);
  // VESA 640 x 480 at 75 Hz: 31.5 MHz over 840 x 500.
  EXPECT_EQ(interactive::refresh_rate(31500, 840, 500, false, false), 75);
  // 1080i: fields, twice the frames.
  EXPECT_EQ(interactive::refresh_rate(74250, 2200, 1125, true, false), 60);
  // A doubled scan shows each line twice: half the frames.
  EXPECT_EQ(interactive::refresh_rate(25175, 800, 525, false, true), 30);
  EXPECT_EQ(interactive::refresh_rate(0, 800, 525, false, false), 0);
  EXPECT_EQ(interactive::refresh_rate(25175, 0, 525, false, false), 0);
}

TEST(ModeList, EachModeOnceInTheListsOrder) {
  const std::vector<Mode> modes = {
      {1024, 768, 60, true}, {800, 600, 60, false}, {1024, 768, 60, false}, {640, 480, 75, false}};
  EXPECT_EQ(interactive::modelist(modes), "1024x768@60 800x600@60 640x480@75");
  EXPECT_EQ(interactive::modelist({}), "");
}

}  // namespace
