// The PC's 80 x 25 colour text mode: cells of a code page 437 character and an attribute,
// and the cursor the console writes at.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

constexpr int textcolumns = 80;
constexpr int textrows = 25;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
};

struct TextMode {
  std::array<Cell, textcolumns * textrows> cells{};
  int cursorrow = 0, cursorcolumn = 0;
  std::uint8_t attribute = 7;  // what the console writes with

  const Cell& at(int row, int column) const { return cells[row * textcolumns + column]; }
  Cell& at(int row, int column) { return cells[row * textcolumns + column]; }
};

// Entering the mode: every cell a space in attribute 7, the cursor top-left.
void resettext(TextMode& text);
// Writes bytes at the cursor with the current attribute: '\n' one row down in the same
// column, '\r' to column 0, wrapping after column 80 and scrolling up after row 25.
void writetext(TextMode& text, const char* bytes);

}  // namespace vga
