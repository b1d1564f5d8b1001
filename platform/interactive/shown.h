// What an interactive back-end shows of the machine's display: the graphics screen in its
// place, or the text mode, which sits in the middle of the graphics screen's place at its
// scale.
#pragma once

#include <cstdint>

#include "platform/interactive/geometry.h"
#include "platform/vga/screen.h"
#include "platform/vga/textpicture.h"

namespace interactive {

struct Shown {
  const std::uint8_t* picture = nullptr;  // colour numbers, `width` x `height`, no gaps
  int width = 0, height = 0;
  Placement place;
  bool text = false;
};

// The graphics screen at `screen_place`; or, when `graphics` is false, the text mode (never null
// then) drawn into `rendered` (`millis` times its blinking) and centred there.
Shown shown(bool graphics, const vga::Screen& screen, const vga::TextMode* text,
            std::uint32_t millis, vga::TextPicture& rendered, const Placement& screen_place);

}  // namespace interactive
