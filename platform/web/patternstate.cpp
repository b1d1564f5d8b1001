#include "platform/web/patternstate.h"

#include <array>
#include <cstring>
#include <optional>

namespace web {

namespace {

constexpr int width = vga::screenwidth;
constexpr int last = width - 1;

using Row = std::array<bool, width>;

// The pixels of the vertical grid lines in a row: at 0, spacing, 2 spacing, ... and 639,
// each `half` pixels wider on both sides.
Row gridrow(int spacing, int half) {
  Row row{};
  auto line = [&](int x) {
    for (int i = x - half; i <= x + half; ++i) {
      if (i >= 0 && i < width) row[i] = true;
    }
  };
  for (int x = 0; x < width; x += spacing) line(x);
  line(last);
  return row;
}

// The spacing of the vertical lines when this row shows them and nothing else of the grid's
// colour: the gap after the first line tells where the second starts, for each width.
std::optional<int> rowspacing(const Row& row) {
  int gap = 0;
  while (gap < width && row[gap]) ++gap;
  if (gap == width) return 1;  // solid
  int next = gap;
  while (next < width && !row[next]) ++next;
  for (const int half : {0, 1}) {
    const int spacing = next + half;
    if (spacing >= 2 && gridrow(spacing, half) == row) return spacing;
  }
  return std::nullopt;
}

}  // namespace

PatternState readpattern(const vga::Screen& screen) {
  PatternState state;
  const std::uint8_t colour = screen.at(0, 0);
  state.colour = colour;
  // Each clean row votes for its spacing; a row on a horizontal line, all of the grid's
  // colour, is the answer only when no row says more.
  // A row the same as the one above votes as it did: most rows are, and reading a row
  // costs more than the key's whole picture in the browser.
  std::array<int, width> votes{};
  std::optional<int> spacing;
  for (int y = 1; y < vga::screenheight - 1; ++y) {
    const std::uint8_t* pixels = &screen.pixels[static_cast<std::size_t>(y) * width];
    if (y == 1 || std::memcmp(pixels, pixels - width, width) != 0) {
      Row row;
      for (int x = 0; x < width; ++x) row[x] = pixels[x] == colour;
      spacing = rowspacing(row);
    }
    if (spacing) ++votes[*spacing];
  }
  int most = 0;
  for (int spacing = 2; spacing < width; ++spacing) {
    if (votes[spacing] > most) {
      state.spacing = spacing;
      most = votes[spacing];
    }
  }
  if (most == 0) {
    state.grid = PatternState::Grid::solid;
  } else if (state.spacing == last) {
    state.grid = PatternState::Grid::edges;
    state.spacing = 0;
  } else {
    state.grid = PatternState::Grid::spaced;
  }
  return state;
}

}  // namespace web
