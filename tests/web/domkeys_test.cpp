// The browser back-end's keys, natively: every DOM key place is the PC key that SDL finds
// at the same USB place, and keydowns as browsers send them give the keystrokes of the
// BIOS, by the shared translation.
#include "platform/web/domkeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/sdl/pckeys.h"

namespace {

namespace scan = keys::scan;
using keys::Keystroke;

// The USB keys both name, DOM code beside SDL scancode: the 104 of the US keyboard and the
// ISO keyboard's 102nd key.
struct Twin {
  // The DOM's KeyboardEvent.code, which names the key's place and not what the layout types there.
  const char* code;
  // SDL's scancodes name places too: SDL_SCANCODE_Y is the key right of T, even on a German
  // keyboard, where it types z.
  SDL_Scancode scancode;
};
// The two naming schemes often differ for the same key, as with Quote and APOSTROPHE, Enter and
// RETURN, or ContextMenu and APPLICATION. Each row is checked by itself, so the order doesn't
// matter, but a key added here must have a PC scan code, because the test refuses 0.
const Twin twins[] = {
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"F1", SDL_SCANCODE_F1},
    {"F2", SDL_SCANCODE_F2},
    {"F3", SDL_SCANCODE_F3},
    {"F4", SDL_SCANCODE_F4},
    {"F5", SDL_SCANCODE_F5},
    {"F6", SDL_SCANCODE_F6},
    {"F7", SDL_SCANCODE_F7},
    {"F8", SDL_SCANCODE_F8},
    {"F9", SDL_SCANCODE_F9},
    {"F10", SDL_SCANCODE_F10},
    {"F11", SDL_SCANCODE_F11},
    {"F12", SDL_SCANCODE_F12},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Pause", SDL_SCANCODE_PAUSE},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"Digit1", SDL_SCANCODE_1},
    {"Digit2", SDL_SCANCODE_2},
    {"Digit3", SDL_SCANCODE_3},
    {"Digit4", SDL_SCANCODE_4},
    {"Digit5", SDL_SCANCODE_5},
    {"Digit6", SDL_SCANCODE_6},
    {"Digit7", SDL_SCANCODE_7},
    {"Digit8", SDL_SCANCODE_8},
    {"Digit9", SDL_SCANCODE_9},
    {"Digit0", SDL_SCANCODE_0},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"KeyQ", SDL_SCANCODE_Q},
    {"KeyW", SDL_SCANCODE_W},
    {"KeyE", SDL_SCANCODE_E},
    {"KeyR", SDL_SCANCODE_R},
    {"KeyT", SDL_SCANCODE_T},
    {"KeyY", SDL_SCANCODE_Y},
    {"KeyU", SDL_SCANCODE_U},
    {"KeyI", SDL_SCANCODE_I},
    {"KeyO", SDL_SCANCODE_O},
    {"KeyP", SDL_SCANCODE_P},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"KeyA", SDL_SCANCODE_A},
    {"KeyS", SDL_SCANCODE_S},
    {"KeyD", SDL_SCANCODE_D},
    {"KeyF", SDL_SCANCODE_F},
    {"KeyG", SDL_SCANCODE_G},
    {"KeyH", SDL_SCANCODE_H},
    {"KeyJ", SDL_SCANCODE_J},
    {"KeyK", SDL_SCANCODE_K},
    {"KeyL", SDL_SCANCODE_L},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Enter", SDL_SCANCODE_RETURN},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"KeyZ", SDL_SCANCODE_Z},
    {"KeyX", SDL_SCANCODE_X},
    {"KeyC", SDL_SCANCODE_C},
    {"KeyV", SDL_SCANCODE_V},
    {"KeyB", SDL_SCANCODE_B},
    {"KeyN", SDL_SCANCODE_N},
    {"KeyM", SDL_SCANCODE_M},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Slash", SDL_SCANCODE_SLASH},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"MetaLeft", SDL_SCANCODE_LGUI},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"Space", SDL_SCANCODE_SPACE},
    {"AltRight", SDL_SCANCODE_RALT},
    {"MetaRight", SDL_SCANCODE_RGUI},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"Insert", SDL_SCANCODE_INSERT},
    {"Home", SDL_SCANCODE_HOME},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"Delete", SDL_SCANCODE_DELETE},
    {"End", SDL_SCANCODE_END},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"Numpad7", SDL_SCANCODE_KP_7},
    {"Numpad8", SDL_SCANCODE_KP_8},
    {"Numpad9", SDL_SCANCODE_KP_9},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"Numpad4", SDL_SCANCODE_KP_4},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"Numpad2", SDL_SCANCODE_KP_2},
    {"Numpad3", SDL_SCANCODE_KP_3},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
};

// The expected values come from the SDL back-end's lookup, not from numbers written here, so a
// change to either mapping has to be matched in the other.
TEST(DomKeys, EveryPlaceIsTheKeySdlFindsThere) {
  for (const Twin& twin : twins) {
    // The checks below go on after a failure, and without the trace their messages would not say
    // which key was meant.
    SCOPED_TRACE(twin.code);
    const keys::Position dom = web::pckey(twin.code), sdl = sdl::pckey(twin.scancode);
    // An unknown key has scan 0, so a key that both lookups lacked would pass the comparison below
    // as 0 == 0.
    EXPECT_NE(dom.scan, 0);
    EXPECT_EQ(dom.scan, sdl.scan);
    // The scan code alone does not tell all keys apart: ArrowUp and Numpad8 both give scan::up in
    // the cases further down. Hence this field must agree as well.
    EXPECT_EQ(dom.grey, sdl.grey);
  }
  EXPECT_EQ(web::pckey("Lang1").scan, 0);  // a key of no PC keyboard
  EXPECT_EQ(web::pckey("").scan, 0);
}

// One keydown and the keystroke it should give. The name ends up in the test's name, so it must be
// unique and made of characters that GoogleTest accepts there, without spaces or hyphens.
struct Case {
  const char* name;
  web::DomKey key;
  // std::nullopt means that the keydown gives no keystroke, as for Shift alone. That is not the
  // same as a keystroke with character 0, which the arrows give together with their scan code.
  std::optional<Keystroke> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Case's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Both modifiers stay at their defaults here; shifted and numlocked set them afterwards.
web::DomKey dom(const char* code, const char* key) {
  return {.code = code, .key = key};
}
// Works on a copy, so the helpers can be nested. Only the flag changes: the key text has to be
// given as the browser sends it with Shift held, "R" and not "r".
web::DomKey shifted(web::DomKey key) {
  key.shift = true;
  return key;
}
// Sets what the event reports about Num Lock, which may contradict the key text on purpose: in
// KeypadArrowThoughReportedOn the text "ArrowUp" wins, and the character is 0.
web::DomKey numlocked(web::DomKey key) {
  key.numlock = true;
  return key;
}

// A Keystroke here is a character, then a scan code. The character follows the key text and the
// scan code the place: KeyZ typing "y" gives 'y' with scan::z. Text beyond ASCII arrives as UTF-8
// and is expected in code page 437, so the bytes C3 A4 become 0x84. IntlYen has no PC place, yet
// keeps its character with scan 0.
const Case cases[] = {
    {"Letter", dom("KeyR", "r"), Keystroke{'r', scan::r}},
    {"Capital", shifted(dom("KeyR", "R")), Keystroke{'R', scan::r}},
    {"GermanY", dom("KeyZ", "y"), Keystroke{'y', scan::z}},
    {"GermanPlus", dom("BracketRight", "+"), Keystroke{'+', scan::rightbracket}},
    {"AccentedInCodePage437", dom("Quote", "\xC3\xA4"), Keystroke{0x84, scan::apostrophe}},
    {"DeadKeyTakesTheUsCharacter", dom("Equal", "Dead"), Keystroke{'=', scan::equals}},
    {"KeyOfNoPcKeyboard", dom("IntlYen", "\xC2\xA5"), Keystroke{0x9D, 0}},
    {"Esc", dom("Escape", "Escape"), Keystroke{27, scan::esc}},
    {"GreyUp", dom("ArrowUp", "ArrowUp"), Keystroke{0, scan::up}},
    {"ShiftGreyUp", shifted(dom("ArrowUp", "ArrowUp")), Keystroke{'8', scan::up}},
    {"ShiftAlone", shifted(dom("ShiftLeft", "Shift")), std::nullopt},
    // The keypad: what the browser typed says whether Num Lock was in effect, whatever
    // getModifierState reported (headless browsers and macOS report it off).
    {"KeypadDigit", dom("Numpad8", "8"), Keystroke{'8', scan::up}},
    {"KeypadDigitReported", numlocked(dom("Numpad8", "8")), Keystroke{'8', scan::up}},
    {"KeypadArrow", dom("Numpad8", "ArrowUp"), Keystroke{0, scan::up}},
    {"KeypadArrowThoughReportedOn", numlocked(dom("Numpad8", "ArrowUp")), Keystroke{0, scan::up}},
    {"ShiftKeypadDigit", shifted(dom("Numpad2", "2")), Keystroke{'2', scan::down}},
    {"ShiftKeypadArrow", shifted(numlocked(dom("Numpad2", "ArrowDown"))), Keystroke{0, scan::down}},
    {"KeypadCommaAsDecimal", dom("NumpadDecimal", ","), Keystroke{'.', scan::del}},
    {"KeypadFiveWithoutNumLock", dom("Numpad5", "Clear"), std::nullopt},
    {"KeypadPlus", dom("NumpadAdd", "+"), Keystroke{'+', scan::kpplus}},
};

class DomKeystroke : public testing::TestWithParam<Case> {};

// Compares the optionals whole, so a case fails when a keystroke comes where none is due, and the
// other way round.
TEST_P(DomKeystroke, IsTheBiosKeystroke) {
  EXPECT_EQ(web::keystroke(GetParam().key), GetParam().expected);
}

// The last argument puts the case's name where GoogleTest would put an index, giving
// Keydowns/DomKeystroke.IsTheBiosKeystroke/GermanY.
INSTANTIATE_TEST_SUITE_P(Keydowns, DomKeystroke, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
