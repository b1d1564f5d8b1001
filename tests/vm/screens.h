// What the virtual machine's screen should show: brellix-replay's screens for a key script,
// placed as the console back-end places them (the largest whole scale that fits, centred
// on black), and the wait until the machine shows one.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "tests/e2e/image.h"
#include "tests/vm/machine.h"

namespace vm {

struct Replay {
  std::vector<e2e::Image> frames;  // 640 x 480 pattern screens, 640 x 400 text pages
  std::string out;                 // the program's standard output (the closing text)
  int status = -1;
};
Replay replay(const std::string& keys);

// A screen of replay's on a display of this size.
e2e::Image placed(const e2e::Image& frame, int width, int height);

// Waits until the machine shows `frame` placed on its display. On the text page the cursor's
// cell may differ (it blinks), nothing else. On a time-out saves both pictures and fails.
// Returns whether it was shown. Gives up early once brellix has ended, when `untilend`.
bool expectscreen(Machine& machine, const e2e::Image& frame, const std::string& label,
                  std::chrono::milliseconds limit, bool untilend = true);

}  // namespace vm
