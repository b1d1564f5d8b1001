// How many bytes the worst frame (step 1, thick grid, the overlays at their starting
// places) must write at the least: every pixel once for each primitive that covers it, and
// every byte of the four snapshots once. Nothing can draw that frame with fewer stores.
#pragma once

#include <cstddef>

namespace bench {

// Counted on the screen the program left at its first wait (main.cpp), so the legend's
// text is the program's own.
std::size_t framewrites();

}  // namespace bench
