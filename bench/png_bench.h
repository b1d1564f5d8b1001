// Replay's screen files: writing one beside the frame it holds.
#pragma once

#include "bench/medians.h"

namespace bench {

// The ratio lines of the PNG benchmarks, from this run's medians.
void printpngratios(const Medians& medians);

}  // namespace bench
