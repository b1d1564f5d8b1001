/*
 * Turns one keydown of a web page into a keystroke of the PC keyboard. A constant table pairs each
 * KeyboardEvent.code it knows with a scan code, either plain or grey, and pckey searches it by
 * exact name. The keystroke function joins that position with the character the layout typed and
 * the modifier states, corrects Num Lock for keypad keys, and hands all three to keys::translate,
 * which has the last word. Nothing is kept between calls, so the result rests on the event and the
 * constant table alone.
 */
#include "platform/web/domkeys.h"

#include <array>

#include "platform/keys/places.h"
#include "platform/keys/translate.h"
#include "platform/text/utf8.h"

namespace web {

namespace {

namespace scan = keys::scan;
using keys::grey;
using keys::plain;
using keys::Position;
using Place = keys::Place<std::string_view>;

// The 104 keys of the US keyboard, then the ISO keyboard's 102nd key.
constexpr std::array<Place, 105> places{{
    {"Escape", plain(scan::esc)},
    {"F1", plain(scan::f1)},
    {"F2", plain(scan::f2)},
    {"F3", plain(scan::f3)},
    {"F4", plain(scan::f4)},
    {"F5", plain(scan::f5)},
    {"F6", plain(scan::f6)},
    {"F7", plain(scan::f7)},
    {"F8", plain(scan::f8)},
    {"F9", plain(scan::f9)},
    {"F10", plain(scan::f10)},
    {"F11", plain(scan::f11)},
    {"F12", plain(scan::f12)},
    {"PrintScreen", grey(scan::kpstar)},
    {"ScrollLock", plain(scan::scrolllock)},
    // Pause is known by its code with Ctrl, Break: the only one the BIOS makes a keystroke of.
    {"Pause", grey(scan::scrolllock)},

    {"Backquote", plain(scan::grave)},
    {"Digit1", plain(scan::digit1)},
    {"Digit2", plain(scan::digit2)},
    {"Digit3", plain(scan::digit3)},
    {"Digit4", plain(scan::digit4)},
    {"Digit5", plain(scan::digit5)},
    {"Digit6", plain(scan::digit6)},
    {"Digit7", plain(scan::digit7)},
    {"Digit8", plain(scan::digit8)},
    {"Digit9", plain(scan::digit9)},
    {"Digit0", plain(scan::digit0)},
    {"Minus", plain(scan::minus)},
    {"Equal", plain(scan::equals)},
    {"Backspace", plain(scan::backspace)},

    {"Tab", plain(scan::tab)},
    {"KeyQ", plain(scan::q)},
    {"KeyW", plain(scan::w)},
    {"KeyE", plain(scan::e)},
    {"KeyR", plain(scan::r)},
    {"KeyT", plain(scan::t)},
    {"KeyY", plain(scan::y)},
    {"KeyU", plain(scan::u)},
    {"KeyI", plain(scan::i)},
    {"KeyO", plain(scan::o)},
    {"KeyP", plain(scan::p)},
    {"BracketLeft", plain(scan::leftbracket)},
    {"BracketRight", plain(scan::rightbracket)},
    {"Backslash", plain(scan::backslash)},

    {"CapsLock", plain(scan::capslock)},
    {"KeyA", plain(scan::a)},
    {"KeyS", plain(scan::s)},
    {"KeyD", plain(scan::d)},
    {"KeyF", plain(scan::f)},
    {"KeyG", plain(scan::g)},
    {"KeyH", plain(scan::h)},
    {"KeyJ", plain(scan::j)},
    {"KeyK", plain(scan::k)},
    {"KeyL", plain(scan::l)},
    {"Semicolon", plain(scan::semicolon)},
    {"Quote", plain(scan::apostrophe)},
    {"Enter", plain(scan::enter)},

    {"ShiftLeft", plain(scan::leftshift)},
    {"KeyZ", plain(scan::z)},
    {"KeyX", plain(scan::x)},
    {"KeyC", plain(scan::c)},
    {"KeyV", plain(scan::v)},
    {"KeyB", plain(scan::b)},
    {"KeyN", plain(scan::n)},
    {"KeyM", plain(scan::m)},
    {"Comma", plain(scan::comma)},
    {"Period", plain(scan::period)},
    {"Slash", plain(scan::slash)},
    {"ShiftRight", plain(scan::rightshift)},

    {"ControlLeft", plain(scan::ctrl)},
    {"MetaLeft", grey(scan::leftwindows)},
    {"AltLeft", plain(scan::alt)},
    {"Space", plain(scan::space)},
    {"AltRight", grey(scan::alt)},
    {"MetaRight", grey(scan::rightwindows)},
    {"ContextMenu", grey(scan::menu)},
    {"ControlRight", grey(scan::ctrl)},

    {"Insert", grey(scan::insert)},
    {"Home", grey(scan::home)},
    {"PageUp", grey(scan::pageup)},
    {"Delete", grey(scan::del)},
    {"End", grey(scan::end)},
    {"PageDown", grey(scan::pagedown)},
    {"ArrowUp", grey(scan::up)},
    {"ArrowLeft", grey(scan::left)},
    {"ArrowDown", grey(scan::down)},
    {"ArrowRight", grey(scan::right)},

    {"NumLock", plain(scan::numlock)},
    {"NumpadDivide", grey(scan::slash)},
    {"NumpadMultiply", plain(scan::kpstar)},
    {"NumpadSubtract", plain(scan::kpminus)},
    {"Numpad7", plain(scan::home)},
    {"Numpad8", plain(scan::up)},
    {"Numpad9", plain(scan::pageup)},
    {"NumpadAdd", plain(scan::kpplus)},
    {"Numpad4", plain(scan::left)},
    {"Numpad5", plain(scan::kp5)},
    {"Numpad6", plain(scan::right)},
    {"Numpad1", plain(scan::end)},
    {"Numpad2", plain(scan::down)},
    {"Numpad3", plain(scan::pagedown)},
    {"NumpadEnter", grey(scan::enter)},
    {"Numpad0", plain(scan::insert)},
    {"NumpadDecimal", plain(scan::del)},

    {"IntlBackslash", plain(scan::iso102)},
}};
// The table is constexpr, so a repeated key stops the build. At run time it would go unnoticed:
// pckey returns the first row that matches, and a second row for the same code could not be
// reached.
static_assert(keys::distinct(places), "no key is listed twice");

// The one character a key typed, or 0 for a key name ("Shift", "ArrowUp", "Dead", ...).
char32_t typedcharacter(std::string_view key) {
  // The decoder moves this copy past the character it reads, so an empty rest means that key held
  // exactly one. "a" leaves nothing and gives U'a'; "Shift" leaves "hift" and gives 0.
  std::string_view rest = key;
  const char32_t first = text::nextcodepoint(rest);
  // Characters below 0x20 are control codes, not typed text, and give 0 just as key names do.
  return rest.empty() && first >= 0x20 ? first : 0;
}

// Counts ASCII digits only; the 0 that stands for a key name is not U'0' and so is no digit.
bool isdigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

}  // namespace

Position pckey(std::string_view code) {
  for (const Place& place : places) {
    // The whole name must match, with its case: "Numpad7" and "Digit7" are different places though
    // both may type 7.
    if (place.code == code) return place.key;
  }
  // A code the table lacks, such as "F13", is no error here; the caller still gets a position,
  // with scan code 0.
  return Position{};
}

std::optional<keys::Keystroke> keystroke(const DomKey& dom) {
  const Position key = pckey(dom.code);
  const char32_t typed = typedcharacter(dom.key);
  // Taken as the page reported them; not const, because a keypad key may replace numlock below.
  keys::Modifiers modifiers{.shift = dom.shift,
                            .ctrl = dom.ctrl,
                            .alt = dom.alt,
                            .altgr = dom.altgraph,
                            .capslock = dom.capslock,
                            .numlock = dom.numlock};
  // Asked of the position, not of the character: a 7 from the digit row says nothing about Num
  // Lock.
  if (keys::onkeypad(key)) {
    // The layout has already chosen between the digit and the arrow by the locks it knows:
    // a digit (or the decimal sign) with Num Lock on and no Shift, or with Shift and Num
    // Lock off. Take its choice, since not every browser reports Num Lock (a headless one
    // never does, macOS has none).
    const bool digit = isdigit(typed) || typed == U'.' || typed == U',';
    // Numpad7 typing "7" without Shift gives true != false, Num Lock on; "Home" without Shift
    // gives false, off. With Shift held the answers turn round: "7" means off and "Home" means on.
    // The reported state is overwritten either way.
    modifiers.numlock = digit != modifiers.shift;
  }
  return keys::translate(key, modifiers, typed);
}

}  // namespace web
