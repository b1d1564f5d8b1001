// The display through the firmware's frame buffer (/dev/fb0, from efifb or vesafb), at its
// own mode: for a PC whose GPU no mode-setting driver has taken.
#pragma once

#include <memory>
#include <string>

#include "platform/console/output.h"

namespace console {

// Nothing, with the reason, when there is no frame buffer that shows 32-bit pixels.
std::unique_ptr<Output> openframebuffer(std::string& reason, const std::string& path = "/dev/fb0");

}  // namespace console
