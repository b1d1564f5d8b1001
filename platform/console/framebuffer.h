// The display through the firmware's frame buffer (/dev/fb0, from efifb or vesafb), at its
// own mode: for a PC whose GPU no mode-setting driver has taken.
#pragma once

#include <memory>
#include <string>

#include "platform/console/output.h"
#include "platform/interactive/monitor.h"

namespace console {

// Nothing, with the reason, when there is no frame buffer that shows true colour in 16,
// 24 or 32 bits a pixel.
std::unique_ptr<Output> open_framebuffer(std::string& reason, const std::string& path = "/dev/fb0");

// The frame buffer as --list-displays shows it; false, with the reason, when there is none.
bool read_framebuffer(interactive::Monitor& monitor, std::string& reason,
                      const std::string& path = "/dev/fb0");

}  // namespace console
