#include "tools/substitutes.h"

#include <array>

namespace fontgen {

namespace {

struct Drawing {
  char32_t character;
  std::array<const char*, 8> rows;
};

// In the manner of the 8 x 8 console fonts: strokes two pixels wide where the shape allows,
// the rightmost column left clear to part neighbours, the last row for descenders.

// Characters no 8-row console font has.
constexpr std::array<Drawing, 5> missing{{
    {U'₧',
     {"##......", "#.#.....", "#.#.#...", "##.###..", "#...#...", "#...#.#.", "#....#..",
      "........"}},
    {U'⌐',
     {"........", "........", "........", "######..", "##......", "##......", "........",
      "........"}},
    {U'∞',
     {"........", "........", ".##.##..", "##.#.##.", "##.#.##.", ".##.##..", "........",
      "........"}},
    {U'∩',
     {"..###...", ".##.##..", "##...##.", "##...##.", "##...##.", "##...##.", "........",
      "........"}},
    {U'≡',
     {"........", "#######.", "........", "#######.", "........", "#######.", "........",
      "........"}},
}};

// The Greek letters of code page 437 that the 8-row VGA console fonts list but draw with
// the glyphs of other characters (α as ß, Γ as ├, δ as Σ, ...).
constexpr std::array<Drawing, 12> muddled{{
    {U'α',
     {"........", "........", ".###.##.", "##.###..", "##.#....", "##.###..", ".###.##.",
      "........"}},
    {U'Γ',
     {"#######.", "##......", "##......", "##......", "##......", "##......", "##......",
      "........"}},
    {U'π',
     {"........", "#######.", ".##.##..", ".##.##..", ".##.##..", ".##.##..", ".##.##..",
      "........"}},
    {U'Σ',
     {"#######.", "##...##.", ".##.....", "..##....", ".##.....", "##...##.", "#######.",
      "........"}},
    {U'σ',
     {"........", "........", ".######.", "##.##...", "##.##...", "##.##...", ".###....",
      "........"}},
    {U'τ',
     {"........", "........", ".######.", "##.##...", "...##...", "...##...", "...###..",
      "........"}},
    {U'Φ',
     {"######..", "..##....", ".####...", "##..##..", "##..##..", ".####...", "..##....",
      "######.."}},
    {U'Θ',
     {"..###...", ".##.##..", "##...##.", "#######.", "##...##.", ".##.##..", "..###...",
      "........"}},
    {U'Ω',
     {"..###...", ".##.##..", "##...##.", "##...##.", ".##.##..", ".##.##..", "###.###.",
      "........"}},
    {U'δ',
     {"..####..", ".##.....", "..##....", ".#####..", "##..##..", "##..##..", ".####...",
      "........"}},
    {U'φ',
     {"...#....", "...#....", ".#####..", "##.#.##.", "##.#.##.", ".#####..", "...#....",
      "...#...."}},
    {U'ε',
     {"..####..", ".##.....", "##......", "#####...", "##......", ".##.....", "..####..",
      "........"}},
}};

// At 16 rows every row is drawn twice: the shape keeps its proportions in the taller cell.
Glyph render(const Drawing& drawing, int height) {
  const int repeat = height / 8;
  Glyph glyph;
  for (const char* row : drawing.rows) {
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x)
      if (row[x] == '#') bits |= 0x80 >> x;
    glyph.insert(glyph.end(), repeat, bits);
  }
  return glyph;
}

}  // namespace

std::optional<Substitute> substitute(char32_t character, int height) {
  if (height == 8)
    for (const Drawing& drawing : muddled)
      if (drawing.character == character) return Substitute{render(drawing, height), true};
  if (height == 8 || height == 16)
    for (const Drawing& drawing : missing)
      if (drawing.character == character) return Substitute{render(drawing, height), false};
  return std::nullopt;
}

}  // namespace fontgen
