// The peer that brellix's key-to-screen time is set against: a minimal SDL program that
// shows a frame the way a typical one does, one 640 x 480 ARGB texture scaled by a whole
// number through SDL's renderer (the software one, as on an X server without a GPU), on
// every key; its window's frame buffer is the X server's image itself, as brellix's is (no
// OpenGL behind the software renderer), the fastest that renderer goes. With
// BRELLIX_REPORT_PRESENT=1 it reports like brellix: its first frame, then
// each key's time from its event to the end of its present. Esc ends it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/interactive/startclock.h"

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect display{0, 0, 640, 480};
  SDL_GetDisplayBounds(0, &display);
  SDL_Window* window = SDL_CreateWindow("peer", 0, 0, display.w, display.h, SDL_WINDOW_BORDERLESS);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 640, 480);
  if (texture == nullptr) return 1;
  const int scale = std::max(1, std::min(display.w / 640, display.h / 480));
  const SDL_Rect target{(display.w - 640 * scale) / 2, (display.h - 480 * scale) / 2, 640 * scale,
                        480 * scale};
  std::vector<Uint32> frames[2] = {std::vector<Uint32>(640 * 480, 0xFFAAAAAA),
                                   std::vector<Uint32>(640 * 480, 0xFFFF5555)};
  const bool report = SDL_getenv("BRELLIX_REPORT_PRESENT") != nullptr;
  int shown = 0;
  auto present = [&] {
    SDL_UpdateTexture(texture, nullptr, frames[shown ^= 1].data(), 640 * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
  };
  present();
  if (report)
    std::fprintf(stderr, "first frame presented %ld ms after start\n",
                 interactive::millissincestart());
  for (SDL_Event event; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
    if (event.type != SDL_KEYDOWN) continue;
    if (event.key.keysym.sym == SDLK_ESCAPE) break;
    const Uint64 start = SDL_GetPerformanceCounter();
    present();
    const Uint64 ticks = SDL_GetPerformanceCounter() - start;
    if (report)
      std::fprintf(
          stderr, "key to present %llu us\n",
          static_cast<unsigned long long>(ticks * 1000000 / SDL_GetPerformanceFrequency()));
  }
  SDL_Quit();
  return 0;
}
