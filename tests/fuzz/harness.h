// One run of the whole program on the headless back-end with the fuzzer's keys, checked at
// every wait for a key: the grid of the frame just drawn has a positive step, and both
// overlays lie within their limits. Memory faults are the sanitizers' to find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/backend.h"

namespace fuzzkeys {

// The first fault, in words, with the number of keys taken before it; empty when none.
std::string runchecked(const std::vector<pc::Keystroke>& keys);

}  // namespace fuzzkeys
