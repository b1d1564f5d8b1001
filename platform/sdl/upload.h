// Colour numbers into a texture of the same size, the picture the renderer then shows.
#pragma once

#include <SDL_render.h>

#include <cstdint>
#include <vector>

namespace sdl {

// Writes into the locked texture; where it cannot be locked, through SDL_UpdateTexture from
// `spare`. False when neither worked: the texture then still holds the picture before, which
// must not be shown as if it were this one.
bool upload(SDL_Texture* texture, const std::uint8_t* colours, int width, int height,
            std::vector<std::uint32_t>& spare);

}  // namespace sdl
