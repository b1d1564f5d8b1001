/*
 * Turns a kernel key code into a place on the PC keyboard: a scan code marked plain or grey. The
 * pairs are listed once, in places, and by_code spreads them at compile time into bycode, which
 * pckey indexes by key code. The mark separates keys that share a scan code: KEY_ENTER is plain
 * enter and KEY_KPENTER grey enter, while KEY_KP7 is plain home and KEY_HOME grey home. A new
 * entry in places also needs the array's size of 105 raised.
 */
#include "platform/console/evdevkeys.h"

#include <linux/input-event-codes.h>

#include <array>

#include "platform/keys/places.h"

namespace console {

namespace {

namespace scan = keys::scan;
using keys::grey;
using keys::plain;
using keys::Position;
using Place = keys::Place<std::uint16_t>;

// The 104 keys of the US keyboard, then the 102nd key that an ISO keyboard adds beside the
// left Shift (the key it moves left of Enter is the backslash's code here).
constexpr std::array<Place, 105> places{{
    {KEY_ESC, plain(scan::esc)},
    {KEY_F1, plain(scan::f1)},
    {KEY_F2, plain(scan::f2)},
    {KEY_F3, plain(scan::f3)},
    {KEY_F4, plain(scan::f4)},
    {KEY_F5, plain(scan::f5)},
    {KEY_F6, plain(scan::f6)},
    {KEY_F7, plain(scan::f7)},
    {KEY_F8, plain(scan::f8)},
    {KEY_F9, plain(scan::f9)},
    {KEY_F10, plain(scan::f10)},
    {KEY_F11, plain(scan::f11)},
    {KEY_F12, plain(scan::f12)},
    {KEY_SYSRQ, grey(scan::kpstar)},  // Print Screen
    {KEY_SCROLLLOCK, plain(scan::scrolllock)},
    // The BIOS gives a keystroke only for Break (Ctrl with Pause): the key is known by it.
    {KEY_PAUSE, grey(scan::scrolllock)},

    {KEY_GRAVE, plain(scan::grave)},
    {KEY_1, plain(scan::digit1)},
    {KEY_2, plain(scan::digit2)},
    {KEY_3, plain(scan::digit3)},
    {KEY_4, plain(scan::digit4)},
    {KEY_5, plain(scan::digit5)},
    {KEY_6, plain(scan::digit6)},
    {KEY_7, plain(scan::digit7)},
    {KEY_8, plain(scan::digit8)},
    {KEY_9, plain(scan::digit9)},
    {KEY_0, plain(scan::digit0)},
    {KEY_MINUS, plain(scan::minus)},
    {KEY_EQUAL, plain(scan::equals)},
    {KEY_BACKSPACE, plain(scan::backspace)},

    {KEY_TAB, plain(scan::tab)},
    {KEY_Q, plain(scan::q)},
    {KEY_W, plain(scan::w)},
    {KEY_E, plain(scan::e)},
    {KEY_R, plain(scan::r)},
    {KEY_T, plain(scan::t)},
    {KEY_Y, plain(scan::y)},
    {KEY_U, plain(scan::u)},
    {KEY_I, plain(scan::i)},
    {KEY_O, plain(scan::o)},
    {KEY_P, plain(scan::p)},
    {KEY_LEFTBRACE, plain(scan::leftbracket)},
    {KEY_RIGHTBRACE, plain(scan::rightbracket)},
    {KEY_BACKSLASH, plain(scan::backslash)},

    {KEY_CAPSLOCK, plain(scan::capslock)},
    {KEY_A, plain(scan::a)},
    {KEY_S, plain(scan::s)},
    {KEY_D, plain(scan::d)},
    {KEY_F, plain(scan::f)},
    {KEY_G, plain(scan::g)},
    {KEY_H, plain(scan::h)},
    {KEY_J, plain(scan::j)},
    {KEY_K, plain(scan::k)},
    {KEY_L, plain(scan::l)},
    {KEY_SEMICOLON, plain(scan::semicolon)},
    {KEY_APOSTROPHE, plain(scan::apostrophe)},
    {KEY_ENTER, plain(scan::enter)},

    {KEY_LEFTSHIFT, plain(scan::leftshift)},
    {KEY_Z, plain(scan::z)},
    {KEY_X, plain(scan::x)},
    {KEY_C, plain(scan::c)},
    {KEY_V, plain(scan::v)},
    {KEY_B, plain(scan::b)},
    {KEY_N, plain(scan::n)},
    {KEY_M, plain(scan::m)},
    {KEY_COMMA, plain(scan::comma)},
    {KEY_DOT, plain(scan::period)},
    {KEY_SLASH, plain(scan::slash)},
    {KEY_RIGHTSHIFT, plain(scan::rightshift)},

    {KEY_LEFTCTRL, plain(scan::ctrl)},
    {KEY_LEFTMETA, grey(scan::leftwindows)},
    {KEY_LEFTALT, plain(scan::alt)},
    {KEY_SPACE, plain(scan::space)},
    {KEY_RIGHTALT, grey(scan::alt)},
    {KEY_RIGHTMETA, grey(scan::rightwindows)},
    {KEY_COMPOSE, grey(scan::menu)},
    {KEY_RIGHTCTRL, grey(scan::ctrl)},

    {KEY_INSERT, grey(scan::insert)},
    {KEY_HOME, grey(scan::home)},
    {KEY_PAGEUP, grey(scan::pageup)},
    {KEY_DELETE, grey(scan::del)},
    {KEY_END, grey(scan::end)},
    {KEY_PAGEDOWN, grey(scan::pagedown)},
    {KEY_UP, grey(scan::up)},
    {KEY_LEFT, grey(scan::left)},
    {KEY_DOWN, grey(scan::down)},
    {KEY_RIGHT, grey(scan::right)},

    {KEY_NUMLOCK, plain(scan::numlock)},
    {KEY_KPSLASH, grey(scan::slash)},
    {KEY_KPASTERISK, plain(scan::kpstar)},
    {KEY_KPMINUS, plain(scan::kpminus)},
    {KEY_KP7, plain(scan::home)},
    {KEY_KP8, plain(scan::up)},
    {KEY_KP9, plain(scan::pageup)},
    {KEY_KPPLUS, plain(scan::kpplus)},
    {KEY_KP4, plain(scan::left)},
    {KEY_KP5, plain(scan::kp5)},
    {KEY_KP6, plain(scan::right)},
    {KEY_KP1, plain(scan::end)},
    {KEY_KP2, plain(scan::down)},
    {KEY_KP3, plain(scan::pagedown)},
    {KEY_KPENTER, grey(scan::enter)},
    {KEY_KP0, plain(scan::insert)},
    {KEY_KPDOT, plain(scan::del)},

    {KEY_102ND, plain(scan::iso102)},
}};

// Indexed by key code, up to the last code of the table; a key of no PC keyboard has scan
// code 0.
constexpr std::size_t table_size = KEY_COMPOSE + 1;
// Built at compile time, so a lookup is one array read and nothing has to be set up before the
// first call. KEY_COMPOSE is 127 and the highest code in places, which makes 128 entries, indexed
// 0 to 127. A key with a higher code needs a larger table_size as well as its entry.
constexpr std::array<Position, table_size> bycode = keys::by_code<table_size>(places);
// The table has a single slot for each code, so two entries for one key could not both take
// effect; a repeated entry stops the build instead.
static_assert(keys::distinct(places), "no key is listed twice");

}  // namespace

// The bound comes first because the code can be any 16-bit value, and input devices also send
// codes far above the table, such as those of mouse buttons. BTN_LEFT, 272, gets an empty
// Position, the same answer as an unlisted code inside the table, so callers have one case to
// test. KEY_KPENTER, 96, is within the bound and gives grey enter.
keys::Position pckey(std::uint16_t code) {
  if (code >= table_size) return {};
  return bycode[code];
}

}  // namespace console
