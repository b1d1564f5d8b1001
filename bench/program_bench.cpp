// The program's own drawing: whole frames and single moves, timed on the machine the
// program set up for itself (main.cpp runs these inside the program's first wait).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>

#include "draw/drawoverlays.h"
#include "draw/moveoverlays.h"
#include "draw/pattern.h"
#include "platform/graphics.h"
#include "platform/pc/machine.h"

namespace {

constexpr int grey = 7;  // the colour at start
constexpr int idlemillis = 100;

void frame(int step) {
  drawpattern(grey, step);
  drawoverlays(grey, false);
}

void touchscreen() {
  benchmark::DoNotOptimize(pc::current().screen.pixels.data());
  benchmark::ClobberMemory();
}

// Every frame after the first has thick grid lines: the style the circles left behind.
void thickframe(benchmark::State& state, int step) {
  frame(step);
  for (auto _ : state) {
    frame(step);
    touchscreen();
  }
}

void BM_FrameStep1Thick(benchmark::State& state) {
  thickframe(state, 1);
}
void BM_FrameStep10Thick(benchmark::State& state) {
  thickframe(state, 10);
}

// The worst frame as a person sees it: drawn right after the program has waited for a key,
// here a sleep of 100 ms, a pause between keys. Only the frame is timed.
void BM_FrameStep1ThickAfterIdle(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  frame(1);
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(idlemillis));
    const clock::time_point start = clock::now();
    frame(1);
    touchscreen();
    state.SetIterationTime(std::chrono::duration<double>(clock::now() - start).count());
  }
}

// What the frame after a wait cannot beat: the program's own screen (the memory that
// frame writes first, in the same huge page) written once with memset after the same sleep.
// Against the warm memset it says what the wait alone costs the writing of a screen.
void BM_ScreenMemsetAfterIdle(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  frame(1);
  std::uint8_t* const pixels = pc::current().screen.pixels.data();
  const std::size_t bytes = pc::current().screen.pixels.size();
  unsigned char colour = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(idlemillis));
    const clock::time_point start = clock::now();
    std::memset(pixels, ++colour & 15, bytes);
    touchscreen();
    state.SetIterationTime(std::chrono::duration<double>(clock::now() - start).count());
  }
  frame(1);  // the program's picture back for whatever runs next
}

// The first frame after entering graphics: the grid in the 1-pixel lines that entering
// graphics sets, which is all setting the style back changes.
void BM_FrameStep1ThinFirst(benchmark::State& state) {
  for (auto _ : state) {
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    frame(1);
    touchscreen();
  }
}

// One move per iteration, there and back in turn, so that none is clamped; the snapshots
// are those of a step-1 frame.
template <void (*move)(int, int)>
void BM_Move(benchmark::State& state) {
  frame(1);
  int dx = 100;
  for (auto _ : state) {
    move(dx, 0);
    dx = -dx;
    touchscreen();
  }
}

}  // namespace

BENCHMARK(BM_FrameStep1Thick)->Name("frame/step1/thick")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStep1ThickAfterIdle)
    ->Name("frame/step1/thick/after-idle")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenMemsetAfterIdle)
    ->Name("anchor/screen-memset/after-idle")
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStep10Thick)->Name("frame/step10/thick")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStep1ThinFirst)->Name("frame/step1/thin-first")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move<movetext>)->Name("move/text")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move<movebar>)->Name("move/bar")->Unit(benchmark::kMicrosecond);
