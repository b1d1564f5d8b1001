// The process's own peak of resident memory, as the kernel keeps it.
#pragma once

namespace longrun {

// VmHWM in kilobytes, or -1 when it cannot be read.
long peakkb();
// Starts the peak again from what is resident now; false when the kernel does not allow it.
bool resetpeak();

}  // namespace longrun
