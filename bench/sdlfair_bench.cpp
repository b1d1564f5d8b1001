// The thick grid lines the fairest way SDL draws them, to set the frame against: one
// SDL_FillRect per 3-pixel band on an 8-bit (INDEX8) surface, the VGA's own kind of
// screen; and one SDL_RenderFillRects call for all bands on the software renderer of a
// 32-bit surface. Before timing, each is checked to cover exactly the pixels our thick
// grid covers, at a sparse step (where thickness shows) and at step 1 (the timed one).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "bench/gridlines.h"
#include "platform/vga/raster.h"
#include "platform/vga/screen.h"

namespace {

constexpr int grey = 7;

// The band of a 3-pixel line: across its direction one pixel on each side.
std::vector<SDL_Rect> bands(int step) {
  std::vector<SDL_Rect> rects;
  for (const bench::GridLine& l : bench::gridlines(step)) {
    if (l.vertical()) {
      rects.push_back({l.x1 - 1, l.y1, 3, l.y2 - l.y1 + 1});
    } else {
      rects.push_back({l.x1, l.y1 - 1, l.x2 - l.x1 + 1, 3});
    }
  }
  return rects;
}

// Which pixels our thick grid lines cover.
std::unique_ptr<vga::Screen> ours(int step) {
  auto screen = std::make_unique<vga::Screen>();
  vga::Raster raster(*screen);
  raster.pen.thickness = 3;
  raster.pen.colour = grey;
  for (const bench::GridLine& l : bench::gridlines(step)) raster.line(l.x1, l.y1, l.x2, l.y2);
  raster.flush();
  return screen;
}

// Draws the grid of `step` on a cleared surface and compares its coverage with ours.
bool coversasours(SDL_Surface* surface, int step, const std::function<void(int)>& draw) {
  SDL_FillRect(surface, nullptr, 0);
  draw(step);
  const auto want = ours(step);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      bool lit = false;
      for (int b = 0; b < bytes; ++b) lit = lit || row[x * bytes + b] != 0;
      if (lit != (want->at(x, y) != 0)) return false;
    }
  }
  return true;
}

void timegrid(benchmark::State& state, SDL_Surface* surface, const std::function<void(int)>& draw) {
  if (!coversasours(surface, 10, draw) || !coversasours(surface, 1, draw)) {
    state.SkipWithError("the SDL grid does not cover the pixels ours does");
    return;
  }
  for (auto _ : state) {
    draw(1);
    benchmark::DoNotOptimize(surface->pixels);
    benchmark::ClobberMemory();
  }
}

void BM_SdlIndex8(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, vga::screenwidth, vga::screenheight, 8,
                                                        SDL_PIXELFORMAT_INDEX8);
  if (surface == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  std::vector<SDL_Rect> rects[2] = {bands(1), bands(10)};
  timegrid(state, surface, [&](int step) {
    for (const SDL_Rect& r : rects[step == 1 ? 0 : 1]) SDL_FillRect(surface, &r, grey);
  });
  SDL_FreeSurface(surface);
}

void BM_SdlFillRects(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, vga::screenwidth, vga::screenheight, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  const vga::Rgb c = vga::palette[grey];
  std::vector<SDL_Rect> rects[2] = {bands(1), bands(10)};
  timegrid(state, surface, [&](int step) {
    const std::vector<SDL_Rect>& r = rects[step == 1 ? 0 : 1];
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 0xFF);
    SDL_RenderFillRects(renderer, r.data(), static_cast<int>(r.size()));
    SDL_RenderFlush(renderer);  // SDL may queue the call: it is drawn inside the timing
  });
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(BM_SdlIndex8)->Name("sdl-fair/index8-fillrect")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SdlFillRects)->Name("sdl-fair/renderer-fillrects")->Unit(benchmark::kMicrosecond);
