#include "tools/picker.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "platform/text/cp437.h"
#include "tools/boxdrawing.h"
#include "tools/substitutes.h"

namespace fontgen {

namespace {

// Characters the console fonts lack under their own code but have in the same shape.
std::vector<char32_t> likenesses(char32_t character) {
  switch (character) {
    case U'►':
      return {U'▶'};
    case U'◄':
      return {U'◀'};
    default:
      return {};
  }
}

bool incodepage(char32_t character) {
  return std::find(text::cp437.begin(), text::cp437.end(), character) != text::cp437.end();
}

// The font's glyph for the character, unless the font only lends it the glyph of another
// code page 437 character: console fonts show ║ with the glyph of │ and ▲ with that of ↑
// when they have no room for their own, and list the owner first. Blank glyphs are shared
// rightly (space and no-break space).
std::optional<Glyph> ownglyph(const PsfFont& font, char32_t character) {
  const std::optional<int> index = font.glyphfor(character);
  if (!index) return std::nullopt;
  const Glyph& glyph = font.glyph(*index);
  if (isempty(glyph)) return glyph;
  for (char32_t listed : font.characters(*index)) {
    if (listed == character) return glyph;
    if (incodepage(listed)) return std::nullopt;
  }
  return glyph;
}

std::string hexcode(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

std::optional<Choice> fromfonts(const std::vector<PsfFont>& fonts, char32_t character) {
  std::vector<char32_t> wanted{character};
  for (char32_t like : likenesses(character)) wanted.push_back(like);
  for (char32_t code : wanted) {
    for (const PsfFont& font : fonts) {
      std::optional<Glyph> glyph = ownglyph(font, code);
      if (!glyph) continue;
      std::string fallback;
      if (&font != &fonts.front()) fallback = "from " + font.name();
      if (code != character) fallback += (fallback.empty() ? "as " : " as ") + hexcode(code);
      return Choice{*glyph, fallback};
    }
  }
  return std::nullopt;
}

}  // namespace

std::array<Choice, 256> pickglyphs(const std::vector<PsfFont>& fonts) {
  if (fonts.empty()) throw std::runtime_error("no fonts given");
  const int height = fonts.front().height();
  std::array<Choice, 256> choices;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = text::cp437[byte];
    const std::optional<Substitute> drawn = substitute(character, height);
    if (drawn && drawn->overfonts) {
      choices[byte] = {drawn->glyph, "drawn: the fonts show it in another character's shape"};
    } else if (std::optional<Choice> found = fromfonts(fonts, character)) {
      choices[byte] = *found;
    } else if (drawn) {
      choices[byte] = {drawn->glyph, "drawn: no font has it"};
    } else {
      throw std::runtime_error("no font has " + hexcode(character) + " and none is drawn for it");
    }
  }

  const LineGeometry geometry = LineGeometry::measure(choices[0xC4].glyph, choices[0xCD].glyph,
                                                      choices[0xB3].glyph, choices[0xBA].glyph);
  for (int byte = firstbox; byte <= lastbox; ++byte) {
    const Arms arms = boxarms(byte);
    if (joins(choices[byte].glyph, geometry, arms)) continue;
    choices[byte] = {drawbox(geometry, arms),
                     "drawn: the font's glyph does not meet its neighbours"};
    if (!joins(choices[byte].glyph, geometry, arms))
      throw std::runtime_error("the lines of ─ ═ │ ║ lie too near the cell edges to draw with");
  }
  return choices;
}

}  // namespace fontgen
