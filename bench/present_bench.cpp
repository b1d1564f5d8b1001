// The 640 x 480 screen turned into what the display gets, with the SDL back-end's own
// conversion from colour numbers to ARGB8888: the screen as the program left it at its
// first wait, into a buffer at the pitch of a 640-pixel texture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/sdl/argb.h"
#include "platform/vga/screen.h"

namespace {

void BM_PaletteToArgb(benchmark::State& state) {
  const vga::Screen& screen = pc::current().screen;
  std::vector<std::uint32_t> texture(vga::screenwidth * vga::screenheight);
  for (auto _ : state) {
    sdl::toargb(screen.pixels.data(), vga::screenwidth, vga::screenheight, texture.data(),
                vga::screenwidth * 4);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_PaletteToArgb)->Name("present/palette-to-argb")->Unit(benchmark::kMicrosecond);
