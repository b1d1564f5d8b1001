// One key press to one keystroke, as every interactive back-end asks for it: the key's
// place, the modifier and lock states, and the character the layout typed (0: none). The
// expected keystrokes are written out as the BIOS gives them, not taken from the rules.
#include "platform/keys/translate.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/keys/bios.h"

namespace {

using keys::grey;
using keys::Keystroke;
using keys::Modifiers;
using keys::plain;
using keys::Position;
namespace scan = keys::scan;

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers numlock{.numlock = true};
constexpr Modifiers capslock{.capslock = true};
constexpr Modifiers shiftnumlock{.shift = true, .numlock = true};
constexpr Modifiers altgr{.ctrl = true, .alt = true, .altgr = true};  // as Windows reports it

struct Case {
  const char* name;
  Position key;
  Modifiers modifiers;
  char32_t typed;
  bool takes_text;
  std::optional<Keystroke> expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const Case cases[] = {
    // The main block types what the layout typed, with the scan code of the key's place.
    {"Letter", plain(scan::r), none, U'r', true, Keystroke{'r', 0x13}},
    {"Capital", plain(scan::r), shift, U'R', true, Keystroke{'R', 0x13}},
    {"CapsLock", plain(scan::r), capslock, U'R', true, Keystroke{'R', 0x13}},
    {"GermanZOnTheYKey", plain(scan::y), none, U'z', true, Keystroke{'z', 0x15}},
    {"FrenchAOnTheQKey", plain(scan::q), none, U'a', true, Keystroke{'a', 0x10}},
    {"FrenchCapitalMOnTheSemicolonKey", plain(scan::semicolon), shift, U'M', true,
     Keystroke{'M', 0x27}},
    {"PlusOnUsLayout", plain(scan::equals), shift, U'+', true, Keystroke{'+', 0x0D}},
    {"AccentedLetterInCodePage437", plain(scan::apostrophe), none, U'ä', true,
     Keystroke{0x84, 0x28}},
    // A character code page 437 lacks: the US character of the place, with Shift and Caps
    // Lock as usual (a Cyrillic layout, a dead key's letter on US international).
    {"LetterThePcCannotShow", plain(scan::q), none, U'ő', true, Keystroke{'q', 0x10}},
    {"CyrillicOnTheRKey", plain(scan::r), none, U'к', true, Keystroke{'r', 0x13}},
    {"CyrillicCapitalOnTheRKey", plain(scan::r), shift, U'К', true, Keystroke{'R', 0x13}},
    {"CyrillicCapsLock", plain(scan::f), capslock, U'А', true, Keystroke{'F', 0x21}},
    {"CyrillicShiftCapsLock",
     plain(scan::f),
     {.shift = true, .capslock = true},
     U'а',
     true,
     Keystroke{'f', 0x21}},
    {"CyrillicOnThePeriodKey", plain(scan::period), shift, U'Ю', true, Keystroke{'>', 0x34}},
    {"DeadAcuteThenR", plain(scan::r), none, U'ŕ', true, Keystroke{'r', 0x13}},
    {"AltGrTypesItsCharacter", plain(scan::q), altgr, U'@', true, Keystroke{'@', 0x10}},
    // Nothing typed (a dead key): the US character of the place, with the locks.
    {"NothingTyped", plain(scan::equals), none, 0, true, Keystroke{'=', 0x0D}},
    {"NothingTypedCapsLock", plain(scan::a), capslock, 0, true, Keystroke{'A', 0x1E}},
    {"NothingTypedShiftCapsLock",
     plain(scan::a),
     {.shift = true, .capslock = true},
     0,
     true,
     Keystroke{'a', 0x1E}},
    // Keys whose character the BIOS fixes, whatever the layout types.
    {"Esc", plain(scan::esc), none, 0, false, Keystroke{0x1B, 0x01}},
    {"Enter", plain(scan::enter), none, U'\r', false, Keystroke{0x0D, 0x1C}},
    {"Tab", plain(scan::tab), none, U'\t', false, Keystroke{0x09, 0x0F}},
    {"BackTab", plain(scan::tab), shift, 0, false, Keystroke{0, 0x0F}},
    {"F1", plain(scan::f1), none, 0, false, Keystroke{0, 0x3B}},
    {"ShiftF1", plain(scan::f1), shift, 0, false, Keystroke{0, 0x54}},
    {"AltF10", plain(scan::f10), alt, 0, false, Keystroke{0, 0x71}},
    {"F11", plain(scan::f11), none, 0, false, std::nullopt},
    // The grey keys: 0 and the code of the keypad twin, Num Lock or not.
    {"GreyUp", grey(scan::up), none, 0, false, Keystroke{0, 0x48}},
    {"GreyRightNumLock", grey(scan::right), numlock, 0, false, Keystroke{0, 0x4D}},
    {"GreyHomeShift", grey(scan::home), shift, 0, false, Keystroke{0, 0x47}},
    // Shift with a grey arrow is the keypad arrow with Shift, Num Lock or not, so that a
    // keyboard without a keypad moves the bar.
    {"ShiftGreyUp", grey(scan::up), shift, 0, false, Keystroke{'8', 0x48}},
    {"ShiftGreyDown", grey(scan::down), shift, 0, false, Keystroke{'2', 0x50}},
    {"ShiftGreyLeftNumLock", grey(scan::left), shiftnumlock, 0, false, Keystroke{'4', 0x4B}},
    {"ShiftGreyRightCapsLock",
     grey(scan::right),
     {.shift = true, .capslock = true},
     0,
     false,
     Keystroke{'6', 0x4D}},
    {"CtrlShiftGreyLeft",
     grey(scan::left),
     {.shift = true, .ctrl = true},
     0,
     false,
     Keystroke{0, 0x73}},
    {"AltShiftGreyUp", grey(scan::up), {.shift = true, .alt = true}, 0, false, std::nullopt},
    {"CtrlGreyLeft", grey(scan::left), ctrl, 0, false, Keystroke{0, 0x73}},
    {"CtrlGreyUp", grey(scan::up), ctrl, 0, false, std::nullopt},
    {"KeypadEnter", grey(scan::enter), none, 0, false, Keystroke{0x0D, 0x1C}},
    {"KeypadSlash", grey(scan::slash), none, U'/', false, Keystroke{'/', 0x35}},
    // The keypad: the digit with Num Lock or with Shift, not with both; what the layout
    // typed for it does not count.
    {"Keypad8NumLock", plain(scan::up), numlock, U'8', false, Keystroke{'8', 0x48}},
    {"Keypad8Shift", plain(scan::up), shift, 0, false, Keystroke{'8', 0x48}},
    {"Keypad8ShiftNumLock", plain(scan::up), shiftnumlock, 0, false, Keystroke{0, 0x48}},
    {"Keypad8", plain(scan::up), none, 0, false, Keystroke{0, 0x48}},
    {"Keypad5", plain(scan::kp5), none, 0, false, std::nullopt},
    {"Keypad5NumLock", plain(scan::kp5), numlock, U'5', false, Keystroke{'5', 0x4C}},
    {"KeypadPeriodNumLock", plain(scan::del), numlock, U',', false, Keystroke{'.', 0x53}},
    {"KeypadPeriod", plain(scan::del), none, 0, false, Keystroke{0, 0x53}},
    {"KeypadPlus", plain(scan::kpplus), none, U'+', false, Keystroke{'+', 0x4E}},
    {"KeypadStar", plain(scan::kpstar), none, U'*', false, Keystroke{'*', 0x37}},
    // Ctrl and Alt.
    {"CtrlC", plain(scan::c), ctrl, U'c', false, Keystroke{0x03, 0x2E}},
    {"CtrlShiftCapitalC",
     plain(scan::c),
     {.shift = true, .ctrl = true},
     U'C',
     false,
     Keystroke{0x03, 0x2E}},
    {"CtrlAOnFrenchLayout", plain(scan::q), ctrl, U'a', false, Keystroke{0x01, 0x10}},
    {"CtrlLetterNotKnown", plain(scan::c), ctrl, 0, false, Keystroke{0x03, 0x2E}},
    {"CtrlEnter", plain(scan::enter), ctrl, 0, false, Keystroke{0x0A, 0x1C}},
    {"CtrlSemicolon", plain(scan::semicolon), ctrl, U';', false, std::nullopt},
    {"AltR", plain(scan::r), alt, U'r', false, Keystroke{0, 0x13}},
    {"Alt1", plain(scan::digit1), alt, U'1', false, Keystroke{0, 0x78}},
    {"AltEnter", plain(scan::enter), alt, 0, false, std::nullopt},
    {"CtrlBreak", grey(scan::scrolllock), ctrl, 0, false, Keystroke{0, 0}},
    {"Pause", grey(scan::scrolllock), none, 0, false, std::nullopt},
    // Shifts and locks give no keystroke of their own.
    {"LeftShift", plain(scan::leftshift), shift, 0, false, std::nullopt},
    {"NumLock", plain(scan::numlock), numlock, 0, false, std::nullopt},
    {"WindowsKey", grey(scan::leftwindows), none, 0, false, std::nullopt},
    // A key of no PC keyboard counts only for the character it types.
    {"UnknownKeyTyping", Position{}, none, U'é', true, Keystroke{0x82, 0}},
    {"UnknownKeyTypingNothingThePcHas", Position{}, none, U'ő', true, std::nullopt},
    {"UnknownKeySilent", Position{}, none, 0, true, std::nullopt},
};

class Translate : public testing::TestWithParam<Case> {};

TEST_P(Translate, GivesTheBiosKeystroke) {
  const Case& c = GetParam();
  EXPECT_EQ(keys::takes_text(c.key, c.modifiers), c.takes_text);
  EXPECT_EQ(keys::translate(c.key, c.modifiers, c.typed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, Translate, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// AltGr held (reported with Ctrl and Alt, or with Shift too) is neither Ctrl nor Alt to the
// BIOS: every key gives what it gives without them.
TEST(BiosKey, TakesAltGrAsNeitherCtrlNorAlt) {
  for (bool shift : {false, true}) {
    const Modifiers without{.shift = shift};
    const Modifiers withaltgr{.shift = shift, .ctrl = true, .alt = true, .altgr = true};
    for (int code = 1; code < 0x60; ++code) {
      for (const Position key : {plain(std::uint8_t(code)), grey(std::uint8_t(code))}) {
        EXPECT_EQ(keys::bioskey(key, withaltgr), keys::bioskey(key, without))
            << "scan " << code << (key.grey ? " grey" : "") << (shift ? " with Shift" : "");
      }
    }
  }
}

}  // namespace
