// Where the console back-end shows the display: the kernel's mode setting on a connector,
// or the firmware's frame buffer.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/backend.h"

namespace console {

class Output {
 public:
  virtual ~Output() = default;
  // Puts the display on the screen; `millis` times the text mode's blinking.
  virtual void present(const pc::Display& display, std::uint32_t millis) = 0;
  // Puts back what the console showed; the output shows nothing more.
  virtual void close() = 0;
  // One line for a person: the display, its mode and refresh rate, and the scale.
  virtual std::string describe() const = 0;
};

}  // namespace console
