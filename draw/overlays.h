// The two overlays, the colour bar and the legend box: where they are, and the four
// snapshots the moves work with.
#pragma once

#include <cstdint>

struct Overlays {
  std::int16_t barx, bary;    // top-left corner of the colour bar
  std::int16_t textx, texty;  // top-left corner of the legend box
  void* barbg;                // the pattern under the bar
  void* barimg;               // the drawn bar
  void* textbg;               // the pattern under the legend box
  void* textimg;              // the drawn legend box
};

extern Overlays overlays;

// The bar covers 415 x 31 pixels, the legend box 199 x 151 (its text one more each way).
constexpr int barwidth = 415, barheight = 31;
constexpr int textwidth = 199, textheight = 151;

// Puts both overlays at their starting places: start-up and the reset key.
void placeoverlays();
