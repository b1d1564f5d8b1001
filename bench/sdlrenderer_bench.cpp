// The same thick grid lines through SDL's own software renderer, as an ordinary SDL
// program would draw them: a 32-bit surface, SDL_RenderDrawLine, three lines for a thick one.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/gridlines.h"
#include "platform/vga/screen.h"

namespace {

void BM_SdlRendererLines(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, vga::screenwidth, vga::screenheight, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  const vga::Rgb grey = vga::palette[7];
  const std::vector<bench::GridLine> lines = bench::gridlines(1);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, grey.r, grey.g, grey.b, 0xFF);
    for (const bench::GridLine& l : lines) {
      for (int k = -1; k <= 1; ++k) {
        if (l.vertical()) {
          SDL_RenderDrawLine(renderer, l.x1 + k, l.y1, l.x2 + k, l.y2);
        } else {
          SDL_RenderDrawLine(renderer, l.x1, l.y1 + k, l.x2, l.y2 + k);
        }
      }
    }
    SDL_RenderFlush(renderer);  // SDL may queue the lines: they are drawn inside the timing
    benchmark::DoNotOptimize(surface->pixels);
    benchmark::ClobberMemory();
  }
  // At step 1 the lines cover the whole surface: a pixel left undrawn means the renderer
  // was timed doing less than the work.
  const auto* pixels = static_cast<const Uint32*>(surface->pixels);
  const Uint32 want = SDL_MapRGB(surface->format, grey.r, grey.g, grey.b);
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (pixels[y * surface->pitch / 4 + x] != want) {
        state.SkipWithError("the renderer left pixels undrawn");
        y = surface->h;
        break;
      }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_SdlRendererLines)->Name("lines/sdl-renderer")->Unit(benchmark::kMicrosecond);
