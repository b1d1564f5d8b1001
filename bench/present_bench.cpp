// The 640 x 480 screen turned into what the display gets, with the SDL back-end's own
// conversion: the screen as the program left it at its first wait, into ARGB8888 at the
// pitch of a 640-pixel texture (the renderer's way), and scaled by 2 into a 1280 x 960
// surface of 32-bit pixels (the window surface's way on a display twice the VGA's size).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/sdl/argb.h"
#include "platform/vga/scaler.h"
#include "platform/vga/screen.h"

namespace {

void BM_PaletteToArgb(benchmark::State& state) {
  const vga::Screen& screen = pc::current().raster.screen();
  std::vector<std::uint32_t> texture(vga::screenwidth * vga::screenheight);
  for (auto _ : state) {
    sdl::to_argb(screen.pixels.data(), vga::screenwidth, vga::screenheight, texture.data(),
                 vga::screenwidth * 4);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
}

void BM_ScaledIntoSurface(benchmark::State& state) {
  const vga::Screen& screen = pc::current().raster.screen();
  constexpr int scale = 2, width = vga::screenwidth * scale;
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(width) * vga::screenheight * scale);
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x00010203u * i;
  const vga::Scaler scaler(colours);
  for (auto _ : state) {
    scaler.draw(screen.pixels.data(), vga::screenwidth, {0, 0, vga::screenwidth, vga::screenheight},
                scale, reinterpret_cast<unsigned char*>(surface.data()), width * 4);
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_PaletteToArgb)->Name("present/palette-to-argb")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaledIntoSurface)->Name("present/scale2-into-surface")->Unit(benchmark::kMicrosecond);
