// What no way of drawing the thick grid lines can beat: every pixel written once for each
// line that covers it, a row of a line's 3-pixel band at a time, and nothing else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/gridlines.h"
#include "platform/vga/screen.h"

namespace {

// The band of rows and columns a 3-pixel line covers, cut to the screen.
struct Band {
  int left, top, right, bottom;
};

Band band(const bench::GridLine& l) {
  const int across = l.vertical() ? 1 : 0, down = 1 - across;
  return {std::max(0, l.x1 - across), std::max(0, l.y1 - down),
          std::min(vga::screenwidth - 1, l.x2 + across),
          std::min(vga::screenheight - 1, l.y2 + down)};
}

void fill(vga::Screen& screen, const Band& b, std::uint8_t colour) {
  const auto width = static_cast<std::size_t>(b.right - b.left + 1);
  std::uint8_t* row = &screen.at(b.left, b.top);
  if (width == vga::screenwidth) {  // whole rows lie end to end
    std::memset(row, colour, width * static_cast<std::size_t>(b.bottom - b.top + 1));
    return;
  }
  // A vertical band is two or three pixels a row: plain stores, not a call per row.
  for (int y = b.top; y <= b.bottom; ++y, row += vga::screenwidth) {
    row[0] = colour;
    row[1] = colour;
    if (width > 2) row[2] = colour;
  }
}

void BM_LowerBoundLines(benchmark::State& state) {
  static vga::Screen screen;
  std::vector<Band> bands;
  for (const bench::GridLine& l : bench::gridlines(1)) bands.push_back(band(l));
  for (auto _ : state) {
    for (const Band& b : bands) fill(screen, b, 7);
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_LowerBoundLines)->Name("lines/lower-bound")->Unit(benchmark::kMicrosecond);
