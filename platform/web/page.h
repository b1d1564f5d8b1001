// The page the program runs in (page.js): what the back-end asks of it. Everything here
// calls into the page's script; nothing here knows the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga/scaler.h"

namespace web {

// One keydown as the page received it: the key's place (KeyboardEvent.code), what the
// layout typed or named (KeyboardEvent.key), and the modifier and lock states.
struct DomKey {
  std::string code;
  std::string key;
  bool shift = false, ctrl = false, alt = false, altgraph = false;
  bool capslock = false, numlock = false;
};

namespace page {

// Puts these rectangles of a 640 x 480 picture of RGBA bytes on the canvas.
void present(const std::uint8_t* rgba, const std::vector<vga::Area>& areas);
// Ends the page's task and goes on in a new one: what the task put on the canvas can be
// shown from then on.
void yield();
// A key the page already holds, without waiting.
std::optional<DomKey> takekey();
// Waits for the next key, at most `timeoutmillis` when that is not negative; nothing when
// the time ran out. The program sleeps meanwhile: the page resumes it from its key handler
// or its one timer.
std::optional<DomKey> waitkey(int timeoutmillis);
// The page's clock, in milliseconds.
std::uint32_t millis();
// The program's standard output.
void output(std::string_view text);
// The program took a keystroke (the page counts them).
void tookkey();
// What the screen shows now, for the page's pad and its spoken state: the text page, or the
// pattern with its grid's colour and spacing (0: only the edge lines; -1: so close that
// the grid is solid).
void shown(bool graphics, int colour, int spacing);
// Whether the person asked for less motion: the text page's cursor then stays on.
bool steadycursor();

}  // namespace page
}  // namespace web
