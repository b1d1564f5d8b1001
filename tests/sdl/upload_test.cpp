// Putting a picture into a texture: through a lock, through an update where the texture
// cannot be locked, and a failure that says so rather than leaving the old picture. On
// SDL's software renderer, which needs no display.
#include "platform/sdl/upload.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/vga/screen.h"

namespace {

constexpr int width = 8, height = 4;

class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    for (int i = 0; i < width * height; ++i) colours[i] = static_cast<std::uint8_t>(i % 16);
  }
  void TearDown() override {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }

  // What the renderer shows after copying the texture over the whole target.
  std::vector<std::uint32_t> shown(SDL_Texture* texture) {
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    std::vector<std::uint32_t> pixels(width * height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    return pixels;
  }

  std::vector<std::uint32_t> expected() const {
    std::vector<std::uint32_t> pixels;
    for (std::uint8_t c : colours) {
      const vga::Rgb rgb = vga::palette[c];
      pixels.push_back(0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 |
                       rgb.b);
    }
    return pixels;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::array<std::uint8_t, width * height> colours{};
  std::vector<std::uint32_t> spare;
};

TEST_F(Upload, ThroughTheLockOfAStreamingTexture) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  EXPECT_TRUE(sdl::upload(texture, colours.data(), width, height, spare));
  EXPECT_EQ(shown(texture), expected());
  EXPECT_TRUE(spare.empty());  // the lock did it
  SDL_DestroyTexture(texture);
}

TEST_F(Upload, ThroughAnUpdateWhereTheTextureCannotBeLocked) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, width, height);
  ASSERT_NE(texture, nullptr) << SDL_GetError();
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_NE(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0) << "a static texture locked";
  EXPECT_TRUE(sdl::upload(texture, colours.data(), width, height, spare));
  EXPECT_EQ(shown(texture), expected());
  SDL_DestroyTexture(texture);
}

TEST_F(Upload, ANoTextureAtAllIsAFailure) {
  EXPECT_FALSE(sdl::upload(nullptr, colours.data(), width, height, spare));
}

}  // namespace
