// The console's key table against the SDL back-end's: the same physical key, named once by
// the kernel and once by SDL (USB's usage), is the same key of the PC keyboard; and both
// tables know the same keys.
#include "platform/console/evdevkeys.h"

#include <SDL_keyboard.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <set>
#include <utility>

#include "platform/sdl/pckeys.h"

namespace {

// Each key of the PC keyboards by its kernel code and its SDL scancode, as the kernel's
// USB keyboard driver pairs them.
const std::pair<int, SDL_Scancode> samekey[] = {
    {KEY_ESC, SDL_SCANCODE_ESCAPE},
    {KEY_F1, SDL_SCANCODE_F1},
    {KEY_F2, SDL_SCANCODE_F2},
    {KEY_F3, SDL_SCANCODE_F3},
    {KEY_F4, SDL_SCANCODE_F4},
    {KEY_F5, SDL_SCANCODE_F5},
    {KEY_F6, SDL_SCANCODE_F6},
    {KEY_F7, SDL_SCANCODE_F7},
    {KEY_F8, SDL_SCANCODE_F8},
    {KEY_F9, SDL_SCANCODE_F9},
    {KEY_F10, SDL_SCANCODE_F10},
    {KEY_F11, SDL_SCANCODE_F11},
    {KEY_F12, SDL_SCANCODE_F12},
    {KEY_SYSRQ, SDL_SCANCODE_PRINTSCREEN},
    {KEY_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK},
    {KEY_PAUSE, SDL_SCANCODE_PAUSE},
    {KEY_GRAVE, SDL_SCANCODE_GRAVE},
    {KEY_1, SDL_SCANCODE_1},
    {KEY_2, SDL_SCANCODE_2},
    {KEY_3, SDL_SCANCODE_3},
    {KEY_4, SDL_SCANCODE_4},
    {KEY_5, SDL_SCANCODE_5},
    {KEY_6, SDL_SCANCODE_6},
    {KEY_7, SDL_SCANCODE_7},
    {KEY_8, SDL_SCANCODE_8},
    {KEY_9, SDL_SCANCODE_9},
    {KEY_0, SDL_SCANCODE_0},
    {KEY_MINUS, SDL_SCANCODE_MINUS},
    {KEY_EQUAL, SDL_SCANCODE_EQUALS},
    {KEY_BACKSPACE, SDL_SCANCODE_BACKSPACE},
    {KEY_TAB, SDL_SCANCODE_TAB},
    {KEY_Q, SDL_SCANCODE_Q},
    {KEY_W, SDL_SCANCODE_W},
    {KEY_E, SDL_SCANCODE_E},
    {KEY_R, SDL_SCANCODE_R},
    {KEY_T, SDL_SCANCODE_T},
    {KEY_Y, SDL_SCANCODE_Y},
    {KEY_U, SDL_SCANCODE_U},
    {KEY_I, SDL_SCANCODE_I},
    {KEY_O, SDL_SCANCODE_O},
    {KEY_P, SDL_SCANCODE_P},
    {KEY_LEFTBRACE, SDL_SCANCODE_LEFTBRACKET},
    {KEY_RIGHTBRACE, SDL_SCANCODE_RIGHTBRACKET},
    {KEY_BACKSLASH, SDL_SCANCODE_BACKSLASH},
    // The ISO key left of Enter: the kernel gives it the backslash's code.
    {KEY_BACKSLASH, SDL_SCANCODE_NONUSHASH},
    {KEY_CAPSLOCK, SDL_SCANCODE_CAPSLOCK},
    {KEY_A, SDL_SCANCODE_A},
    {KEY_S, SDL_SCANCODE_S},
    {KEY_D, SDL_SCANCODE_D},
    {KEY_F, SDL_SCANCODE_F},
    {KEY_G, SDL_SCANCODE_G},
    {KEY_H, SDL_SCANCODE_H},
    {KEY_J, SDL_SCANCODE_J},
    {KEY_K, SDL_SCANCODE_K},
    {KEY_L, SDL_SCANCODE_L},
    {KEY_SEMICOLON, SDL_SCANCODE_SEMICOLON},
    {KEY_APOSTROPHE, SDL_SCANCODE_APOSTROPHE},
    {KEY_ENTER, SDL_SCANCODE_RETURN},
    {KEY_LEFTSHIFT, SDL_SCANCODE_LSHIFT},
    {KEY_102ND, SDL_SCANCODE_NONUSBACKSLASH},
    {KEY_Z, SDL_SCANCODE_Z},
    {KEY_X, SDL_SCANCODE_X},
    {KEY_C, SDL_SCANCODE_C},
    {KEY_V, SDL_SCANCODE_V},
    {KEY_B, SDL_SCANCODE_B},
    {KEY_N, SDL_SCANCODE_N},
    {KEY_M, SDL_SCANCODE_M},
    {KEY_COMMA, SDL_SCANCODE_COMMA},
    {KEY_DOT, SDL_SCANCODE_PERIOD},
    {KEY_SLASH, SDL_SCANCODE_SLASH},
    {KEY_RIGHTSHIFT, SDL_SCANCODE_RSHIFT},
    {KEY_LEFTCTRL, SDL_SCANCODE_LCTRL},
    {KEY_LEFTMETA, SDL_SCANCODE_LGUI},
    {KEY_LEFTALT, SDL_SCANCODE_LALT},
    {KEY_SPACE, SDL_SCANCODE_SPACE},
    {KEY_RIGHTALT, SDL_SCANCODE_RALT},
    {KEY_RIGHTMETA, SDL_SCANCODE_RGUI},
    {KEY_COMPOSE, SDL_SCANCODE_APPLICATION},
    {KEY_RIGHTCTRL, SDL_SCANCODE_RCTRL},
    {KEY_INSERT, SDL_SCANCODE_INSERT},
    {KEY_HOME, SDL_SCANCODE_HOME},
    {KEY_PAGEUP, SDL_SCANCODE_PAGEUP},
    {KEY_DELETE, SDL_SCANCODE_DELETE},
    {KEY_END, SDL_SCANCODE_END},
    {KEY_PAGEDOWN, SDL_SCANCODE_PAGEDOWN},
    {KEY_UP, SDL_SCANCODE_UP},
    {KEY_LEFT, SDL_SCANCODE_LEFT},
    {KEY_DOWN, SDL_SCANCODE_DOWN},
    {KEY_RIGHT, SDL_SCANCODE_RIGHT},
    {KEY_NUMLOCK, SDL_SCANCODE_NUMLOCKCLEAR},
    {KEY_KPSLASH, SDL_SCANCODE_KP_DIVIDE},
    {KEY_KPASTERISK, SDL_SCANCODE_KP_MULTIPLY},
    {KEY_KPMINUS, SDL_SCANCODE_KP_MINUS},
    {KEY_KP7, SDL_SCANCODE_KP_7},
    {KEY_KP8, SDL_SCANCODE_KP_8},
    {KEY_KP9, SDL_SCANCODE_KP_9},
    {KEY_KPPLUS, SDL_SCANCODE_KP_PLUS},
    {KEY_KP4, SDL_SCANCODE_KP_4},
    {KEY_KP5, SDL_SCANCODE_KP_5},
    {KEY_KP6, SDL_SCANCODE_KP_6},
    {KEY_KP1, SDL_SCANCODE_KP_1},
    {KEY_KP2, SDL_SCANCODE_KP_2},
    {KEY_KP3, SDL_SCANCODE_KP_3},
    {KEY_KPENTER, SDL_SCANCODE_KP_ENTER},
    {KEY_KP0, SDL_SCANCODE_KP_0},
    {KEY_KPDOT, SDL_SCANCODE_KP_PERIOD},
};

// Asks both tables for every pair and compares the whole positions, not just the scan codes: a
// keypad key can share its scan code with another key and differ only in being grey, as the two
// Enter keys do.
TEST(EvdevKeys, EachIsTheKeyTheSdlTableHasAtThatPlace) {
  for (const auto& [code, scancode] : samekey) {
    // Names the key in a failure's message; the loop runs over the whole list, and the line number
    // alone would not tell which pair failed.
    SCOPED_TRACE(SDL_GetScancodeName(scancode));
    const keys::Position sdl = sdl::pckey(scancode);
    // Scan code 0 means the table has no such key. Without this check a key that both tables lack
    // would compare equal below and pass. Being an ASSERT, it also ends the test at the first such
    // pair, while the EXPECT after it lets the loop go on to the next.
    ASSERT_NE(sdl.scan, 0) << "the SDL table has no such key";
    // The cast loses nothing: kernel key codes end at KEY_MAX, which fits in 16 bits.
    EXPECT_EQ(console::pckey(static_cast<std::uint16_t>(code)), sdl);
  }
}

// Nothing is missing from the pairs above, nor from the console's table.
TEST(EvdevKeys, BothTablesKnowTheSameKeys) {
  // Sets, because a code may stand in more than one pair: KEY_BACKSLASH is there twice, with two
  // SDL scancodes, and counts once here.
  std::set<int> paired;
  std::set<SDL_Scancode> pairedsdl;
  for (const auto& [code, scancode] : samekey) {
    paired.insert(code);
    pairedsdl.insert(scancode);
  }
  // Goes through every scancode number SDL leaves room for, not just the named ones, so that a key
  // added to the SDL table without a pair above is found.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    const auto scancode = static_cast<SDL_Scancode>(s);
    // Only keys the SDL table knows need a pair. The other direction, a pair whose scancode that
    // table does not know, is what the ASSERT in the test before this one catches.
    if (sdl::pckey(scancode).scan == 0) continue;
    EXPECT_TRUE(pairedsdl.contains(scancode)) << SDL_GetScancodeName(scancode) << " is not paired";
  }
  // KEY_MAX is the highest code itself, not a count, so it is included; SDL_NUM_SCANCODES above is
  // a count and is not.
  for (int code = 0; code <= KEY_MAX; ++code) {
    const bool known = console::pckey(static_cast<std::uint16_t>(code)).scan != 0;
    // Equality checks both directions at once. A code the console knows but no pair names gives
    // true against false, and a paired code the console lacks gives false against true. A new key
    // therefore has to go into both tables and into the pairs together.
    EXPECT_EQ(known, paired.contains(code)) << "kernel key code " << code;
  }
}

}  // namespace
