// What the headless machine does for one run: the keys it is given, the adapter that
// detection finds, the failures it produces on demand, and what it keeps of the run.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/pc/backend.h"

namespace headless {

// The display detection finds: a VGA, an EGA, or no graphics hardware at all.
using Adapter = pc::Adapter;

// Which of the screens shown at the waits stay in memory.
enum class Keep { all, last, none };

struct Settings {
  std::vector<pc::Keystroke> keys{};  // delivered in order, one per wait
  // Where the keys go on once those are used up, when set: the next key, or nothing at the
  // script's end (a file read as the keys are taken). An exception it throws ends the run.
  std::function<std::optional<pc::Keystroke>()> morekeys{};
  Adapter adapter = Adapter::vga;
  int failinit = 0;           // negative: every entry into graphics fails with this code
  std::size_t failalloc = 0;  // N >= 1: the N-th heap allocation (1-based) fails
  Keep keep = Keep::all;
};

}  // namespace headless
