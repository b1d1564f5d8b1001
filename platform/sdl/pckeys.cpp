/*
 * Maps SDL's physical key codes to positions on the PC keyboard. The hand-written table of pairs
 * is turned at compile time into an array indexed by scancode, so a lookup at run time is a range
 * check and one read, with no search. Two keys that share a scan code are told apart by plain and
 * grey: the keypad's 7 is plain home and the separate Home key grey home, just as the main Enter
 * is plain and the keypad's grey. KeyTranslator asks here for each key press before it decides
 * whether the key waits for text.
 */
#include "platform/sdl/pckeys.h"

#include <array>

#include "platform/keys/places.h"

namespace sdl {

namespace {

namespace scan = keys::scan;
using keys::grey;
using keys::plain;
using keys::Position;
using Place = keys::Place<SDL_Scancode>;

// The 104 keys of the US keyboard, then the two that an ISO keyboard adds or moves.
constexpr std::array<Place, 106> places{{
    {SDL_SCANCODE_ESCAPE, plain(scan::esc)},
    {SDL_SCANCODE_F1, plain(scan::f1)},
    {SDL_SCANCODE_F2, plain(scan::f2)},
    {SDL_SCANCODE_F3, plain(scan::f3)},
    {SDL_SCANCODE_F4, plain(scan::f4)},
    {SDL_SCANCODE_F5, plain(scan::f5)},
    {SDL_SCANCODE_F6, plain(scan::f6)},
    {SDL_SCANCODE_F7, plain(scan::f7)},
    {SDL_SCANCODE_F8, plain(scan::f8)},
    {SDL_SCANCODE_F9, plain(scan::f9)},
    {SDL_SCANCODE_F10, plain(scan::f10)},
    {SDL_SCANCODE_F11, plain(scan::f11)},
    {SDL_SCANCODE_F12, plain(scan::f12)},
    {SDL_SCANCODE_PRINTSCREEN, grey(scan::kpstar)},
    {SDL_SCANCODE_SCROLLLOCK, plain(scan::scrolllock)},
    // Pause sends E1 1D 45, and E0 46 (Break) while Ctrl is held: the BIOS gives a keystroke
    // only for Break, so the key is known by that code.
    {SDL_SCANCODE_PAUSE, grey(scan::scrolllock)},

    {SDL_SCANCODE_GRAVE, plain(scan::grave)},
    {SDL_SCANCODE_1, plain(scan::digit1)},
    {SDL_SCANCODE_2, plain(scan::digit2)},
    {SDL_SCANCODE_3, plain(scan::digit3)},
    {SDL_SCANCODE_4, plain(scan::digit4)},
    {SDL_SCANCODE_5, plain(scan::digit5)},
    {SDL_SCANCODE_6, plain(scan::digit6)},
    {SDL_SCANCODE_7, plain(scan::digit7)},
    {SDL_SCANCODE_8, plain(scan::digit8)},
    {SDL_SCANCODE_9, plain(scan::digit9)},
    {SDL_SCANCODE_0, plain(scan::digit0)},
    {SDL_SCANCODE_MINUS, plain(scan::minus)},
    {SDL_SCANCODE_EQUALS, plain(scan::equals)},
    {SDL_SCANCODE_BACKSPACE, plain(scan::backspace)},

    {SDL_SCANCODE_TAB, plain(scan::tab)},
    {SDL_SCANCODE_Q, plain(scan::q)},
    {SDL_SCANCODE_W, plain(scan::w)},
    {SDL_SCANCODE_E, plain(scan::e)},
    {SDL_SCANCODE_R, plain(scan::r)},
    {SDL_SCANCODE_T, plain(scan::t)},
    {SDL_SCANCODE_Y, plain(scan::y)},
    {SDL_SCANCODE_U, plain(scan::u)},
    {SDL_SCANCODE_I, plain(scan::i)},
    {SDL_SCANCODE_O, plain(scan::o)},
    {SDL_SCANCODE_P, plain(scan::p)},
    {SDL_SCANCODE_LEFTBRACKET, plain(scan::leftbracket)},
    {SDL_SCANCODE_RIGHTBRACKET, plain(scan::rightbracket)},
    {SDL_SCANCODE_BACKSLASH, plain(scan::backslash)},

    {SDL_SCANCODE_CAPSLOCK, plain(scan::capslock)},
    {SDL_SCANCODE_A, plain(scan::a)},
    {SDL_SCANCODE_S, plain(scan::s)},
    {SDL_SCANCODE_D, plain(scan::d)},
    {SDL_SCANCODE_F, plain(scan::f)},
    {SDL_SCANCODE_G, plain(scan::g)},
    {SDL_SCANCODE_H, plain(scan::h)},
    {SDL_SCANCODE_J, plain(scan::j)},
    {SDL_SCANCODE_K, plain(scan::k)},
    {SDL_SCANCODE_L, plain(scan::l)},
    {SDL_SCANCODE_SEMICOLON, plain(scan::semicolon)},
    {SDL_SCANCODE_APOSTROPHE, plain(scan::apostrophe)},
    {SDL_SCANCODE_RETURN, plain(scan::enter)},

    {SDL_SCANCODE_LSHIFT, plain(scan::leftshift)},
    {SDL_SCANCODE_Z, plain(scan::z)},
    {SDL_SCANCODE_X, plain(scan::x)},
    {SDL_SCANCODE_C, plain(scan::c)},
    {SDL_SCANCODE_V, plain(scan::v)},
    {SDL_SCANCODE_B, plain(scan::b)},
    {SDL_SCANCODE_N, plain(scan::n)},
    {SDL_SCANCODE_M, plain(scan::m)},
    {SDL_SCANCODE_COMMA, plain(scan::comma)},
    {SDL_SCANCODE_PERIOD, plain(scan::period)},
    {SDL_SCANCODE_SLASH, plain(scan::slash)},
    {SDL_SCANCODE_RSHIFT, plain(scan::rightshift)},

    {SDL_SCANCODE_LCTRL, plain(scan::ctrl)},
    {SDL_SCANCODE_LGUI, grey(scan::leftwindows)},
    {SDL_SCANCODE_LALT, plain(scan::alt)},
    {SDL_SCANCODE_SPACE, plain(scan::space)},
    {SDL_SCANCODE_RALT, grey(scan::alt)},
    {SDL_SCANCODE_RGUI, grey(scan::rightwindows)},
    {SDL_SCANCODE_APPLICATION, grey(scan::menu)},
    {SDL_SCANCODE_RCTRL, grey(scan::ctrl)},

    {SDL_SCANCODE_INSERT, grey(scan::insert)},
    {SDL_SCANCODE_HOME, grey(scan::home)},
    {SDL_SCANCODE_PAGEUP, grey(scan::pageup)},
    {SDL_SCANCODE_DELETE, grey(scan::del)},
    {SDL_SCANCODE_END, grey(scan::end)},
    {SDL_SCANCODE_PAGEDOWN, grey(scan::pagedown)},
    {SDL_SCANCODE_UP, grey(scan::up)},
    {SDL_SCANCODE_LEFT, grey(scan::left)},
    {SDL_SCANCODE_DOWN, grey(scan::down)},
    {SDL_SCANCODE_RIGHT, grey(scan::right)},

    {SDL_SCANCODE_NUMLOCKCLEAR, plain(scan::numlock)},
    {SDL_SCANCODE_KP_DIVIDE, grey(scan::slash)},
    {SDL_SCANCODE_KP_MULTIPLY, plain(scan::kpstar)},
    {SDL_SCANCODE_KP_MINUS, plain(scan::kpminus)},
    {SDL_SCANCODE_KP_7, plain(scan::home)},
    {SDL_SCANCODE_KP_8, plain(scan::up)},
    {SDL_SCANCODE_KP_9, plain(scan::pageup)},
    {SDL_SCANCODE_KP_PLUS, plain(scan::kpplus)},
    {SDL_SCANCODE_KP_4, plain(scan::left)},
    {SDL_SCANCODE_KP_5, plain(scan::kp5)},
    {SDL_SCANCODE_KP_6, plain(scan::right)},
    {SDL_SCANCODE_KP_1, plain(scan::end)},
    {SDL_SCANCODE_KP_2, plain(scan::down)},
    {SDL_SCANCODE_KP_3, plain(scan::pagedown)},
    {SDL_SCANCODE_KP_ENTER, grey(scan::enter)},
    {SDL_SCANCODE_KP_0, plain(scan::insert)},
    {SDL_SCANCODE_KP_PERIOD, plain(scan::del)},

    // ISO: the 102nd key beside the left Shift, and the key left of Enter where a layout
    // reports it apart from the backslash.
    {SDL_SCANCODE_NONUSBACKSLASH, plain(scan::iso102)},
    {SDL_SCANCODE_NONUSHASH, plain(scan::backslash)},
}};
// Compares the size declared for the array, not the rows counted one by one, so a new key needs
// its row, the declared 106 and this sum changed together. One row more than the declared size
// does not compile. The two beyond 104 are the last rows, NONUSBACKSLASH and NONUSHASH; the second
// shares plain backslash with the US key, which is why the check for duplicates below leaves it
// out.
static_assert(places.size() == 104 + 2, "the 104 keys of the US keyboard and the ISO pair");

// Indexed by SDL scancode; a key of no PC keyboard has scan code 0.
constexpr std::array<Position, SDL_NUM_SCANCODES> by_scancode =
    keys::by_code<SDL_NUM_SCANCODES>(places);

// Each scancode and each PC key (but the one the ISO keyboard moves) appears once.
static_assert(
    keys::distinct(places, [](const Place& place) { return place.code == SDL_SCANCODE_NONUSHASH; }),
    "no key is listed twice");

}  // namespace

// Answers by place and not by the letter printed on the key: SDL_SCANCODE_Q gives the position of
// q whatever layout the user has, and the character is settled later in KeyTranslator from the
// text or the key code. Left and right keys stay apart where the table has them so: LCTRL gives
// plain ctrl, RCTRL grey ctrl. The same holds for the two Alt keys, while the Shift keys have scan
// codes of their own.
keys::Position pckey(SDL_Scancode code) {
  // The code comes straight from an SDL event and is used as an index, so both ends are checked
  // first. SDL_NUM_SCANCODES is itself out of range, being the array's length. An empty position
  // is the answer here, as for a key that no PC keyboard has.
  if (code < 0 || code >= SDL_NUM_SCANCODES) return {};
  // A scancode inside the range but without a row in the table, such as a media key, reads an
  // entry with scan code 0.
  return by_scancode[code];
}

}  // namespace sdl
