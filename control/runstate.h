// What the command loop keeps between keys.
#pragma once

#include <cstdint>

struct RunState {
  std::int16_t colour;         // the grid's colour; -2 once Esc has been pressed
  std::int16_t step;           // grid spacing in pixels, always at least 1
  bool flip;                   // the colour bar reversed
  int graphdriver, graphmode;  // what entering graphics used, for re-entering it
};

// The state at start-up and after the reset key.
constexpr RunState initialstate(int graphdriver, int graphmode) {
  return RunState{7, 10, false, graphdriver, graphmode};
}
