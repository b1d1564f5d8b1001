#include "platform/web/patternstate.h"

#include <array>

namespace web {

namespace {

constexpr int last = vga::screenwidth - 1;

// The spacing of the vertical lines if this row shows them and nothing else in the grid's
// colour: lines at 0, s, 2s, ... and the closing one at 639. Zero when it does not.
int rowspacing(const vga::Screen& screen, int y, std::uint8_t colour) {
  int spacing = 1;
  while (spacing < last && screen.at(spacing, y) != colour) ++spacing;
  for (int x = 0; x < vga::screenwidth; ++x) {
    const bool line = x % spacing == 0 || x == last;
    if ((screen.at(x, y) == colour) != line) return 0;
  }
  return spacing;
}

}  // namespace

PatternState readpattern(const vga::Screen& screen) {
  PatternState state;
  const std::uint8_t colour = screen.at(0, 0);
  state.colour = colour;
  // Each clean row votes for its spacing. A row on a horizontal grid line is the grid's
  // colour from edge to edge and votes 1, which is the answer only when no row votes more.
  std::array<int, vga::screenwidth> votes{};
  for (int y = 1; y < vga::screenheight - 1; ++y) ++votes[rowspacing(screen, y, colour)];
  int best = votes[1] > 0 ? 1 : 0;
  int most = 0;
  for (int spacing = 2; spacing < vga::screenwidth; ++spacing) {
    if (votes[spacing] > most) {
      best = spacing;
      most = votes[spacing];
    }
  }
  state.spacing = best == last ? 0 : best;
  return state;
}

}  // namespace web
