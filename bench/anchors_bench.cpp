// What no way of drawing a frame can beat, measured on this machine in the same run: the
// 640 x 480 screen written once with memset, and the worst frame's minimal write count
// (framewrites.h) written at memset's speed.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/framewrites.h"
#include "platform/vga/screen.h"

namespace {

constexpr std::size_t screenbytes = std::size_t{vga::screenwidth} * vga::screenheight;

// The colour changes each time, so no write can be skipped as already done.
void write(vga::Screen& screen, std::size_t bytes, unsigned char& colour) {
  for (; bytes >= screenbytes; bytes -= screenbytes)
    std::memset(screen.pixels.data(), ++colour & 15, screenbytes);
  if (bytes > 0) std::memset(screen.pixels.data(), ++colour & 15, bytes);
  benchmark::DoNotOptimize(screen.pixels.data());
  benchmark::ClobberMemory();
}

void BM_ScreenMemset(benchmark::State& state) {
  static vga::Screen screen;
  unsigned char colour = 0;
  for (auto _ : state) write(screen, screenbytes, colour);
}

void BM_MinimalWrites(benchmark::State& state) {
  static vga::Screen screen;
  const std::size_t bytes = bench::framewrites();
  state.counters["bytes"] = static_cast<double>(bytes);
  unsigned char colour = 0;
  for (auto _ : state) write(screen, bytes, colour);
}

}  // namespace

BENCHMARK(BM_ScreenMemset)->Name("anchor/screen-memset")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimalWrites)->Name("anchor/minimal-writes")->Unit(benchmark::kMicrosecond);
