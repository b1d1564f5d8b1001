// What one key does to the program when it is the first key after the start: found by
// running the program on the headless back-end and reading its trace, so that the
// documents are compared with what the program does, not with what they say of it.
#pragma once

#include <string>

#include "control/keytable.h"

namespace docs {

struct Behaviour {
  enum Kind { nothing, end, textpage, redraw, movebar, movelegend } kind = nothing;
  int colour = -1;                   // redraw: the grid colour of the new frame
  const Command* command = nullptr;  // redraw: the command of the key's character
  int dx = 0, dy = 0;                // moves: how far the overlay went
};

// The behaviour of a key named as brellix-replay names it ("R", "KP8", "Esc").
Behaviour behaviour(const std::string& key);

// The name by which the documents call a colour number.
std::string colourname(int colour);

}  // namespace docs
