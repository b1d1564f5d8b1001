// From the kernel's key events to the BIOS keystrokes, through the layouts the console is
// set up with: the letters where the layout puts them, the modifiers and locks as the keys
// give them, the keypad with Num Lock on and off.
#include "platform/console/keylayout.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys/names.h"

namespace {

using keys::Keystroke;

struct Event {
  std::uint16_t code;
  int value;  // 1 down, 0 up, 2 repeated
};

// A key tapped: down and up.
std::vector<Event> tap(std::uint16_t code) {
  return {{code, 1}, {code, 0}};
}

// A key tapped with others held.
std::vector<Event> with(std::vector<std::uint16_t> held, std::uint16_t code) {
  std::vector<Event> events;
  for (std::uint16_t h : held) events.push_back({h, 1});
  events.push_back({code, 1});
  events.push_back({code, 0});
  for (std::uint16_t h : held) events.push_back({h, 0});
  return events;
}

std::vector<Keystroke> typed(console::KeyLayout& layout, const std::vector<Event>& events) {
  std::vector<Keystroke> out;
  for (const Event& e : events) {
    if (auto k = layout.key(e.code, e.value)) out.push_back(*k);
  }
  return out;
}

Keystroke named(const char* name) {
  return *keys::named(name);
}

Keystroke letter(char character, std::uint8_t scan) {
  return {static_cast<std::uint8_t>(character), scan};
}

class KeyLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/share/X11/xkb/rules/evdev"))
      GTEST_SKIP() << "the keyboard layouts (xkb-data) are not installed";
  }
  void load(console::KeyLayout& layout, const char* name, const char* variant = "") {
    std::string reason;
    ASSERT_TRUE(layout.load({"pc105", name, variant, ""}, reason)) << reason;
  }
};

struct Case {
  const char* layout;
  std::vector<Event> events;
  std::vector<Keystroke> keystrokes;
};

TEST_F(KeyLayout, LettersWhereTheLayoutPutsThem) {
  namespace scan = keys::scan;
  const Case cases[] = {
      {"us", tap(KEY_Y), {letter('y', scan::y)}},
      {"us", with({KEY_LEFTSHIFT}, KEY_R), {named("R")}},
      {"us", tap(KEY_MINUS), {named("-")}},
      {"us", with({KEY_RIGHTSHIFT}, KEY_EQUAL), {named("+")}},
      // The German keyboard swaps y and z.
      {"de", tap(KEY_Z), {letter('y', scan::z)}},
      {"de", tap(KEY_Y), {letter('z', scan::y)}},
      {"de", with({KEY_LEFTSHIFT}, KEY_Z), {letter('Y', scan::z)}},
      // French: a and q, z and w swapped, m beside l.
      {"fr", tap(KEY_Q), {letter('a', scan::q)}},
      {"fr", tap(KEY_A), {letter('q', scan::a)}},
      {"fr", tap(KEY_W), {letter('z', scan::w)}},
      {"fr", tap(KEY_Z), {letter('w', scan::z)}},
      {"fr", tap(KEY_SEMICOLON), {letter('m', scan::semicolon)}},
      {"fr", with({KEY_LEFTSHIFT}, KEY_SEMICOLON), {letter('M', scan::semicolon)}},
      // Ctrl with a letter: the control code of the letter the layout puts there.
      {"de", with({KEY_LEFTCTRL}, KEY_Z), {{0x19, scan::z}}},
      // AltGr types the layout's third character; the US right Alt is Alt.
      {"de", with({KEY_RIGHTALT}, KEY_Q), {letter('@', scan::q)}},
      {"us", with({KEY_RIGHTALT}, KEY_Q), {{0, scan::q}}},
      // A held key repeats.
      {"us",
       {{KEY_B, 1}, {KEY_B, 2}, {KEY_B, 2}, {KEY_B, 0}},
       {named("b"), named("b"), named("b")}},
      // A key the BIOS has no keystroke for gives none; Shift alone gives none.
      {"us", tap(KEY_LEFTSHIFT), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.events.size()) + " events, first " +
                 std::to_string(c.events.front().code));
    console::KeyLayout layout;
    load(layout, c.layout);
    EXPECT_EQ(typed(layout, c.events), c.keystrokes);
  }
}

TEST_F(KeyLayout, ArrowsAndTheKeypad) {
  console::KeyLayout layout;
  load(layout, "de");
  EXPECT_EQ(typed(layout, tap(KEY_UP)), std::vector{named("Up")});
  EXPECT_EQ(typed(layout, tap(KEY_KP8)), std::vector{named("Up")});
  // Shift with the grey arrows, or with the keypad's: the keypad's arrows with Shift.
  EXPECT_EQ(typed(layout, with({KEY_LEFTSHIFT}, KEY_DOWN)), std::vector{named("KP2")});
  EXPECT_EQ(typed(layout, with({KEY_RIGHTSHIFT}, KEY_KP6)), std::vector{named("KP6")});
  EXPECT_EQ(typed(layout, tap(KEY_KPPLUS)), std::vector{named("KP+")});
  EXPECT_EQ(typed(layout, tap(KEY_KPASTERISK)), std::vector{named("KP*")});
  // Num Lock on: the keypad types its digits, which move the bar; the grey arrows stay.
  EXPECT_FALSE(layout.numlock());
  EXPECT_TRUE(typed(layout, tap(KEY_NUMLOCK)).empty());
  EXPECT_TRUE(layout.numlock());
  EXPECT_EQ(typed(layout, tap(KEY_KP4)), std::vector{named("KP4")});
  EXPECT_EQ(typed(layout, tap(KEY_LEFT)), std::vector{named("Left")});
  typed(layout, tap(KEY_NUMLOCK));
  EXPECT_FALSE(layout.numlock());
  EXPECT_EQ(typed(layout, tap(KEY_KP4)), std::vector{named("Left")});
}

// The locks start as the keyboard's lights show them.
TEST_F(KeyLayout, LocksStartAsGiven) {
  console::KeyLayout layout;
  load(layout, "us");
  layout.setlocks(true, true);
  EXPECT_TRUE(layout.numlock());
  EXPECT_TRUE(layout.capslock());
  EXPECT_EQ(typed(layout, tap(KEY_KP8)), std::vector{named("KP8")});
  EXPECT_EQ(typed(layout, tap(KEY_R)), std::vector{named("R")});
  EXPECT_EQ(typed(layout, with({KEY_LEFTSHIFT}, KEY_R)), std::vector{named("r")});
}

// Events that only bring the state up to date (after the device dropped some) type nothing
// but count: a Shift found held makes the next letter a capital.
TEST_F(KeyLayout, SyncedEventsOnlyChangeTheState) {
  console::KeyLayout layout;
  load(layout, "us");
  EXPECT_FALSE(layout.key(KEY_LEFTSHIFT, 1, true).has_value());
  EXPECT_FALSE(layout.key(KEY_R, 1, true).has_value());
  layout.key(KEY_R, 0, true);
  EXPECT_EQ(typed(layout, tap(KEY_G)), std::vector{named("G")});
}

// Without the layouts, keys type as on a US keyboard, the modifiers counted from the keys.
TEST(KeyLayoutWithout, TypesAsOnAUsKeyboard) {
  console::KeyLayout layout;
  std::string reason;
  EXPECT_FALSE(layout.load({"", "no-such-layout", "", ""}, reason));
  EXPECT_NE(reason.find("no-such-layout"), std::string::npos) << reason;
  EXPECT_EQ(typed(layout, tap(KEY_Y)), std::vector{named("y")});
  EXPECT_EQ(typed(layout, with({KEY_LEFTSHIFT}, KEY_R)), std::vector{named("R")});
  EXPECT_EQ(typed(layout, with({KEY_RIGHTSHIFT}, KEY_UP)), std::vector{named("KP8")});
  typed(layout, tap(KEY_NUMLOCK));
  EXPECT_EQ(typed(layout, tap(KEY_KP2)), std::vector{named("KP2")});
  typed(layout, tap(KEY_CAPSLOCK));
  EXPECT_EQ(typed(layout, tap(KEY_W)), std::vector{named("W")});
}

}  // namespace
