// The box-drawing characters of code page 437 (0xB3-0xDA) as lines leaving the cell on up
// to four sides, and how to draw one so that it meets its neighbours exactly.
#pragma once

#include <cstdint>

#include "tools/psf.h"

namespace fontgen {

enum class Line : std::uint8_t { none, single, dbl };

struct Arms {
  Line left, right, up, down;
};

constexpr std::uint8_t firstbox = 0xB3, lastbox = 0xDA;

// The arms of a box-drawing character, firstbox <= byte <= lastbox.
Arms boxarms(std::uint8_t byte);

// A run of rows (of a horizontal stroke) or columns (of a vertical one), both ends included.
struct Run {
  int first = 0, last = 0;
};

// Where a font puts its lines, measured on its straight glyphs ─ ═ │ ║.
struct LineGeometry {
  int width = 8, height = 0;
  Run hsingle, hupper, hlower;  // rows
  Run vsingle, vleft, vright;   // columns

  // Throws std::runtime_error when a glyph is not the straight line it should be.
  static LineGeometry measure(const Glyph& horizontal, const Glyph& doublehorizontal,
                              const Glyph& vertical, const Glyph& doublevertical);
};

// True when the glyph's edges show exactly the lines its arms call for.
bool joins(const Glyph& glyph, const LineGeometry& geometry, Arms arms);

// The character drawn from its arms: double strokes keep their outer and inner lines apart
// at corners and crossings, a single stroke runs to the double line it meets.
Glyph drawbox(const LineGeometry& geometry, Arms arms);

}  // namespace fontgen
