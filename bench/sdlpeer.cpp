// The peers that brellix's start-up and key-to-screen times are set against: a minimal SDL
// program that shows one of two ready 640 x 480 frames, in turn, scaled by the largest whole
// number that fits, on every key, the way an SDL programmer would write it:
//
//   brellix_sdlpeer surface   the frames are surfaces in the window surface's own pixel
//                             format, put there by SDL_BlitScaled and sent by
//                             SDL_UpdateWindowSurface (on X11, the X server's shared image
//                             of the window: the fastest SDL's own calls go);
//   brellix_sdlpeer texture   (the default) the frames are ARGB pixels, put into a streaming
//                             texture of SDL's software renderer and copied scaled to its
//                             output (as on an X server without a GPU; no OpenGL behind it);
//   brellix_sdlpeer pixel     not a peer but the floor under every answer to a key: one pixel
//                             of the window surface changed and sent (SDL's event and the
//                             X server's round trips, no picture);
//   brellix_sdlpeer whole     not a peer but the floor under every whole frame: the same pixel
//                             changed, then the whole window surface sent as it stands (the
//                             answer plus the X server's copy of every pixel of the window).
//
// With BRELLIX_REPORT_PRESENT=1 it reports like brellix: its first frame, then each key's
// time from its event to the end of its present. Esc ends it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/interactive/startclock.h"

namespace {

constexpr int width = 640, height = 480;
constexpr Uint32 grey = 0xFFAAAAAA, red = 0xFFFF5555;

// Two frames in the window surface's format, blitted scaled into it.
std::function<void()> surfacepresenter(SDL_Window* window, const SDL_Rect& target) {
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (screen == nullptr) return nullptr;
  std::vector<SDL_Surface*> frames;
  for (Uint32 colour : {grey, red}) {
    SDL_Surface* argb =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (argb == nullptr) return nullptr;
    SDL_FillRect(argb, nullptr, colour);
    frames.push_back(SDL_ConvertSurface(argb, screen->format, 0));
    SDL_FreeSurface(argb);
    if (frames.back() == nullptr) return nullptr;
  }
  return [window, target, frames, shown = 0]() mutable {
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    SDL_Rect place = target;
    SDL_BlitScaled(frames[shown ^= 1], nullptr, screen, &place);
    SDL_UpdateWindowSurface(window);
  };
}

// One pixel of the window surface, in two colours in turn, sent alone or with the whole
// surface.
std::function<void()> pixelpresenter(SDL_Window* window, bool whole) {
  if (SDL_GetWindowSurface(window) == nullptr) return nullptr;
  return [window, whole, shown = 0]() mutable {
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    const SDL_Rect pixel{0, 0, 1, 1};
    const Uint32 colour = (shown ^= 1) ? grey : red;
    SDL_FillRect(screen, &pixel,
                 SDL_MapRGB(screen->format, colour >> 16 & 255, colour >> 8 & 255, colour & 255));
    if (whole) {
      SDL_UpdateWindowSurface(window);
    } else {
      SDL_UpdateWindowSurfaceRects(window, &pixel, 1);
    }
  };
}

// Two frames of ARGB pixels, each put into a streaming texture and drawn scaled.
std::function<void()> texturepresenter(SDL_Window* window, const SDL_Rect& target) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture = renderer == nullptr
                             ? nullptr
                             : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture == nullptr) return nullptr;
  std::vector<std::vector<Uint32>> frames = {std::vector<Uint32>(width * height, grey),
                                             std::vector<Uint32>(width * height, red)};
  return [renderer, texture, target, frames, shown = 0]() mutable {
    SDL_UpdateTexture(texture, nullptr, frames[shown ^= 1].data(), width * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
  };
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "texture";
  const bool surface = std::strcmp(mode, "surface") == 0, pixel = std::strcmp(mode, "pixel") == 0;
  const bool whole = std::strcmp(mode, "whole") == 0;
  if (argc > 2 || (!surface && !pixel && !whole && std::strcmp(mode, "texture") != 0)) {
    std::fprintf(stderr, "usage: brellix_sdlpeer [surface|texture|pixel|whole]\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // On X11 the window surface is the X server's shared image (brellix's fallback there);
  // elsewhere (Wayland) SDL's own choice, the only window surface it has.
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect display{0, 0, width, height};
  SDL_GetDisplayBounds(0, &display);
  SDL_Window* window = SDL_CreateWindow("peer", 0, 0, display.w, display.h, SDL_WINDOW_BORDERLESS);
  if (window == nullptr) return 1;
  const int scale = std::max(1, std::min(display.w / width, display.h / height));
  const SDL_Rect target{(display.w - width * scale) / 2, (display.h - height * scale) / 2,
                        width * scale, height * scale};
  const std::function<void()> present = surface          ? surfacepresenter(window, target)
                                        : pixel || whole ? pixelpresenter(window, whole)
                                                         : texturepresenter(window, target);
  if (!present) {
    std::fprintf(stderr, "brellix_sdlpeer: %s\n", SDL_GetError());
    return 1;
  }
  const bool report = SDL_getenv("BRELLIX_REPORT_PRESENT") != nullptr;
  present();
  if (report)
    std::fprintf(stderr, "first frame presented %ld ms after start\n",
                 interactive::millis_since_start());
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
