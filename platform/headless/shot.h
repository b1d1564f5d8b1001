// The display as it stood when the program waited for a key.
#pragma once

#include "platform/vga/screen.h"
#include "platform/vga/textmode.h"

namespace headless {

struct Shot {
  int number = 0;         // the wait it was taken at, 0 for the first
  bool graphics = false;  // which of the two below the display showed: only that one counts
  vga::Screen screen;     // the graphics screen
  vga::TextMode text;     // the text mode
};

}  // namespace headless
