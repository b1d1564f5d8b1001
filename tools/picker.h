// Choosing a glyph for each code page 437 character from a list of console fonts.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/psf.h"

namespace fontgen {

struct Choice {
  Glyph glyph;
  std::string
      fallback;  // empty when the first font has the character itself, else how it was found
};

// Looks for each character in the fonts in order (the first is the main one), then for a
// character of the same shape, then draws it; draws the box-drawing characters whose
// glyphs do not meet their neighbours. Throws std::runtime_error when one stays without.
std::array<Choice, 256> pickglyphs(const std::vector<PsfFont>& fonts);

}  // namespace fontgen
