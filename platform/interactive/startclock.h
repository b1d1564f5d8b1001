// How long the process has been running, for the report of the first frame.
#pragma once

namespace interactive {

// Milliseconds since the process started, from the kernel's record of its start (to the
// kernel's clock tick), or since this was first called when that record cannot be read.
long millis_since_start();

}  // namespace interactive
