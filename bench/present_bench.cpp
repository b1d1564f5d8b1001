// The 640 x 480 screen turned into what the display gets, with the back-ends' own
// conversion: the screen as the program left it at its first wait, into ARGB8888 at the
// pitch of a 640-pixel texture (the renderer's way, and the X server's unscaled picture),
// and scaled by 2 into a 1280 x 960 surface of 32-bit pixels (the window surface's way on a
// display twice the VGA's size), each the fastest way this processor has and the plain way;
// beside them the least that writing those bytes costs, memset, and a copy of ready pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/sdl/argb.h"
#include "platform/vga/changes.h"
#include "platform/vga/scaler.h"
#include "platform/vga/screen.h"

namespace {

using Way = vga::Scaler::Way;

// Draws the screen scaled by `scale` into pixels of its own, the way given.
void scaled(benchmark::State& state, int scale, Way way) {
  const vga::Screen& screen = pc::current().raster.screen();
  const int width = vga::screenwidth * scale;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * vga::screenheight * scale);
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x00010203u * i;
  const vga::Scaler scaler(colours);
  for (auto _ : state) {
    scaler.draw(screen.pixels.data(), vga::screenwidth, {0, 0, vga::screenwidth, vga::screenheight},
                scale, reinterpret_cast<unsigned char*>(out.data()), width * 4, way);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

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

void BM_PaletteToArgbPlain(benchmark::State& state) {
  scaled(state, 1, Way::plain);
}

void BM_ScaledIntoSurface(benchmark::State& state) {
  scaled(state, 2, vga::Scaler::fastest());
}

void BM_ScaledIntoSurfacePlain(benchmark::State& state) {
  scaled(state, 2, Way::plain);
}

// The bytes of the picture at `scale` written with memset, or copied from ready pixels.
void written(benchmark::State& state, int scale, bool copied) {
  const std::size_t bytes = std::size_t{vga::screenwidth} * vga::screenheight * scale * scale * 4;
  std::vector<unsigned char> out(bytes), ready(copied ? bytes : 0, 7);
  unsigned char value = 0;
  for (auto _ : state) {
    if (copied) {
      std::memcpy(out.data(), ready.data(), bytes);
    } else {
      std::memset(out.data(), ++value, bytes);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_ArgbMemset(benchmark::State& state) {
  written(state, 1, false);
}

void BM_Scale2Memset(benchmark::State& state) {
  written(state, 2, false);
}

void BM_Scale2Memcpy(benchmark::State& state) {
  written(state, 2, true);
}

// The change finder for a move: the screen, then the same with a band the size of a legend
// box's move (its old and new places joined, 300 x 150 pixels) in other colours, in turn.
void BM_ChangesOfAMove(benchmark::State& state) {
  const vga::Screen& screen = pc::current().raster.screen();
  std::vector<std::uint8_t> pictures[2] = {
      std::vector<std::uint8_t>(screen.pixels.begin(), screen.pixels.end()),
      std::vector<std::uint8_t>(screen.pixels.begin(), screen.pixels.end())};
  for (int y = 200; y < 350; ++y)
    for (int x = 170; x < 470; ++x) pictures[1][y * vga::screenwidth + x] ^= 5;
  vga::Changes changes;
  int shown = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        changes.since(pictures[shown ^= 1].data(), vga::screenwidth, vga::screenheight));
  }
}

}  // namespace

BENCHMARK(BM_ChangesOfAMove)->Name("present/changes-of-a-move")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaletteToArgb)->Name("present/palette-to-argb")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaletteToArgbPlain)
    ->Name("present/palette-to-argb/plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaledIntoSurface)->Name("present/scale2-into-surface")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaledIntoSurfacePlain)
    ->Name("present/scale2-into-surface/plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArgbMemset)->Name("anchor/argb-memset")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scale2Memset)->Name("anchor/scale2-memset")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scale2Memcpy)->Name("anchor/scale2-memcpy")->Unit(benchmark::kMicrosecond);
