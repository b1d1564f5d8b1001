/*
 * Selects the pixels to show, either the graphics screen's own or a text picture rendered on the
 * spot.
 */
#include "platform/interactive/shown.h"

namespace interactive {

// The result points into `screen` or `rendered`, which must outlive it.
Shown shown(bool graphics, const vga::Screen& screen, const vga::TextMode* text,
            std::uint32_t millis, vga::TextPicture& rendered, const Placement& screen_place) {
  if (graphics) return {screen.pixels.data(), vga::screenwidth, vga::screenheight, screen_place};
  vga::rendertext(*text, millis, rendered);
  return {rendered.data(), vga::textpixelwidth, vga::textpixelheight,
          centrein(screen_place, vga::textpixelwidth, vga::textpixelheight), true};
}

}  // namespace interactive
