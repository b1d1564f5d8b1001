// From SDL's key and text events to the BIOS keystrokes the program reads. The events are
// built by hand the way SDL sends them: the key, then the text the layout typed for it. What
// is checked here is what the SDL side decides (each scancode's key, the text events, the
// modifier bits); the BIOS's rules for each key and state are the keys' own table's.
#include "platform/sdl/translate.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using keys::Keystroke;

SDL_Event key_down(SDL_Scancode code, SDL_Keycode sym, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event textinput(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  return event;
}

std::vector<Keystroke> drain(sdl::KeyTranslator& keys) {
  keys.stop_waiting_for_text();
  std::vector<Keystroke> out(keys.queue().begin(), keys.queue().end());
  keys.queue().clear();
  return out;
}

struct Case {
  const char* name;
  SDL_Scancode code;
  SDL_Keycode sym;  // the key as the layout names it
  Uint16 mod;
  const char* text;                 // what SDL sent as text for it, or null for no text event
  std::vector<Keystroke> expected;  // (character, scan code) of each keystroke
};

const Case cases[] = {
    // Printable keys: the character the layout typed, the scan code of the physical key.
    {"LetterR", SDL_SCANCODE_R, SDLK_r, KMOD_NONE, "r", {{'r', 0x13}}},
    {"ShiftR", SDL_SCANCODE_R, SDLK_r, KMOD_LSHIFT, "R", {{'R', 0x13}}},
    {"PlusOnUsLayout", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT, "+", {{'+', 0x0D}}},
    {"PlusOnGermanLayout", SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_NONE, "+", {{'+', 0x1B}}},
    {"StarOnUsLayout", SDL_SCANCODE_8, SDLK_8, KMOD_RSHIFT, "*", {{'*', 0x09}}},
    {"ZOnGermanLayout", SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, "z", {{'z', 0x15}}},
    {"AccentedLetterInCodePage437",
     SDL_SCANCODE_APOSTROPHE,
     0xE4,
     KMOD_NONE,
     "\xC3\xA4",
     {{0x84, 0x28}}},
    {"LetterThePcCannotShow", SDL_SCANCODE_Q, 0x151, KMOD_NONE, "\xC5\x91", {{'q', 0x10}}},
    // Cyrillic (ru) on the R key, with Shift: the US capital of the place.
    {"CyrillicCapital", SDL_SCANCODE_R, 0x43A, KMOD_LSHIFT, "\xD0\x9A", {{'R', 0x13}}},
    {"AltGrTypesItsCharacter", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE, "@", {{'@', 0x10}}},
    {"NoTextTakesTheUsCharacter",
     SDL_SCANCODE_EQUALS,
     SDLK_EQUALS,
     KMOD_NONE,
     nullptr,
     {{'=', 0x0D}}},
    {"NoTextWithCapsLock", SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, nullptr, {{'A', 0x1E}}},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", {{' ', 0x39}}},
    // Keys with a fixed character.
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, {{27, 0x01}}},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, {{13, 0x1C}}},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, {{8, 0x0E}}},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr, {{9, 0x0F}}},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, nullptr, {{0, 0x3B}}},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, nullptr, {{0, 0x44}}},
    // Function 00h of the BIOS keyboard service drops the keys the 84-key keyboard lacked.
    {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, nullptr, {}},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, nullptr, {}},
    // The grey keys: 0 and the code of their keypad twin, with or without Num Lock; Shift
    // with a grey arrow is the keypad arrow with Shift.
    {"GreyUp", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, nullptr, {{0, 0x48}}},
    {"ShiftGreyLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT, nullptr, {{'4', 0x4B}}},
    {"GreyRightWithNumLock", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NUM, nullptr, {{0, 0x4D}}},
    {"GreyDown", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, nullptr, {{0, 0x50}}},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, nullptr, {{0, 0x47}}},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, nullptr, {{0, 0x53}}},
    // The keypad digits: the digit with Num Lock or with Shift, not with both; the text the
    // layout sends with Num Lock on is not a second keystroke.
    {"Keypad8NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8", {{'8', 0x48}}},
    {"Keypad2NumLock", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, "2", {{'2', 0x50}}},
    {"Keypad4Shift", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_RSHIFT, nullptr, {{'4', 0x4B}}},
    {"Keypad6NumLock", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM, "6", {{'6', 0x4D}}},
    {"Keypad0NumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, "0", {{'0', 0x52}}},
    {"Keypad5", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, nullptr, {}},
    {"KeypadPeriodNumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM, ".", {{'.', 0x53}}},
    {"KeypadPlus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, "+", {{'+', 0x4E}}},
    {"KeypadMinus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_NONE, "-", {{'-', 0x4A}}},
    {"KeypadStar", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, "*", {{'*', 0x37}}},
    {"KeypadSlash", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NONE, "/", {{'/', 0x35}}},
    {"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr, {{13, 0x1C}}},
    // Ctrl and Alt.
    {"CtrlC", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, nullptr, {{3, 0x2E}}},
    {"CtrlShiftC", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL | KMOD_LSHIFT, nullptr, {{3, 0x2E}}},
    {"CtrlAOnFrenchLayout", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, nullptr, {{1, 0x10}}},
    {"CtrlSemicolonGivesNothing", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, KMOD_LCTRL, nullptr, {}},
    {"AltR", SDL_SCANCODE_R, SDLK_r, KMOD_LALT, "r", {{0, 0x13}}},
    {"RightAltR", SDL_SCANCODE_R, SDLK_r, KMOD_RALT, "r", {{0, 0x13}}},
    {"Alt1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "1", {{0, 0x78}}},
    {"AltEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, nullptr, {}},
    {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, nullptr, {}},
    // Keys that are shifts and locks give no keystroke of their own.
    {"LeftShift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, nullptr, {}},
    {"RightCtrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, nullptr, {}},
    {"LeftAlt", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, nullptr, {}},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NUM, nullptr, {}},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS, nullptr, {}},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_NONE, nullptr, {}},
    {"WindowsKey", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, nullptr, {}},
    // A key of no PC keyboard counts only for the text it types.
    {"UnknownKeyWithText", SDL_SCANCODE_INTERNATIONAL1, 0, KMOD_NONE, "\xC3\xA9", {{0x82, 0}}},
    {"UnknownKeyWithoutText", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, KMOD_NONE, nullptr, {}},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Translate : public testing::TestWithParam<Case> {};

TEST_P(Translate, GivesTheBiosKeystroke) {
  const Case& c = GetParam();
  sdl::KeyTranslator keys;
  keys.take(key_down(c.code, c.sym, c.mod));
  if (c.text != nullptr) keys.take(textinput(c.text));
  EXPECT_EQ(drain(keys), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, Translate, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A burst as SDL queues it, several keys before the program reads one: each key keeps its
// own character, nothing is lost, nothing changes place.
TEST(TranslateBurst, KeepsEveryKeyInOrder) {
  sdl::KeyTranslator keys;
  keys.take(key_down(SDL_SCANCODE_R, SDLK_r, KMOD_LSHIFT));
  keys.take(textinput("R"));
  keys.take(key_down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM));
  keys.take(textinput("8"));
  keys.take(key_down(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE));  // a dead key: no text
  keys.take(key_down(SDL_SCANCODE_E, SDLK_e, KMOD_NONE));
  keys.take(textinput("\xC3\xA9"));
  keys.take(key_down(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE));
  keys.take(key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE));
  const std::vector<Keystroke> expected{{'R', 0x13},  {'8', 0x48}, {'=', 0x0D},
                                        {0x82, 0x12}, {0, 0x48},   {27, 0x01}};
  EXPECT_EQ(drain(keys), expected);
}

// A printable key holds back until its text has come, so the program never reads it with
// the wrong character; a key after it ends the wait.
TEST(TranslateBurst, PrintableKeyWaitsForItsText) {
  sdl::KeyTranslator keys;
  keys.take(key_down(SDL_SCANCODE_Y, SDLK_z, KMOD_NONE));
  EXPECT_TRUE(keys.waiting_for_text());
  EXPECT_TRUE(keys.queue().empty());
  keys.take(textinput("z"));
  EXPECT_FALSE(keys.waiting_for_text());
  ASSERT_EQ(keys.queue().size(), 1u);
  EXPECT_EQ(keys.queue().front().character, 'z');
}

TEST(TranslateBurst, TextWithoutAKeyComesWithScanCodeZero) {
  sdl::KeyTranslator keys;
  keys.take(textinput("ab"));
  const std::vector<Keystroke> expected{{'a', 0}, {'b', 0}};
  EXPECT_EQ(drain(keys), expected);
}

}  // namespace
