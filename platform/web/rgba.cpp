#include "platform/web/rgba.h"

#include "platform/vga/screen.h"

namespace web {

void torgba(const std::uint8_t* colours, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i, out += 4) {
    const vga::Rgb c = vga::palette[colours[i] & 15];
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = 0xFF;
  }
}

}  // namespace web
