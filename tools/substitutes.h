// Glyphs drawn here: for the few characters no console font has at some height, and for
// those the 8-row console fonts show in another character's shape.
#pragma once

#include <optional>

#include "tools/psf.h"

namespace fontgen {

struct Substitute {
  Glyph glyph;
  bool overfonts;  // to be used even though the fonts list the character
};

// The drawn glyph for a character at a height of 8 or 16 rows, if there is one.
std::optional<Substitute> substitute(char32_t character, int height);

}  // namespace fontgen
