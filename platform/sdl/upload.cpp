/*
 * Converts colour numbers to 32-bit pixels, straight into the texture's memory or by way of a
 * buffer the caller keeps between calls.
 */
#include "platform/sdl/upload.h"

#include "platform/sdl/argb.h"

namespace sdl {

bool upload(SDL_Texture* texture, const std::uint8_t* colours, int width, int height,
            std::vector<std::uint32_t>& spare) {
  void* pixels = nullptr;
  int pitch = 0;
  if (texture != nullptr && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
    to_argb(colours, width, height, static_cast<std::uint32_t*>(pixels), pitch);
    SDL_UnlockTexture(texture);
    return true;
  }
  // Rows in spare are packed, 2560 bytes for a width of 640, whereas a locked texture dictates its
  // own pitch.
  const int row_bytes = width * static_cast<int>(sizeof(std::uint32_t));
  spare.resize(static_cast<std::size_t>(width) * height);
  to_argb(colours, width, height, spare.data(), row_bytes);
  return texture != nullptr && SDL_UpdateTexture(texture, nullptr, spare.data(), row_bytes) == 0;
}

}  // namespace sdl
