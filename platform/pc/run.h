// Runs the program's entry routine on the emulated machine with a back-end.
#pragma once

#include "platform/pc/backend.h"
#include "platform/pc/probe.h"

namespace pc {

struct Outcome {
  enum Kind { returned, exited, stopped } kind = returned;
  int status = 0;  // the exit status: 0 after a return, the program's after exit
};

// One run from a fresh machine: new screen, graphics state, text mode and heap. The heap
// blocks the program obtained are released when the run ends. With a probe, the run is
// traced and fails where the probe says.
Outcome run(Backend& backend, void (*entry)(), Probe* probe = nullptr);

}  // namespace pc
