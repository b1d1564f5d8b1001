/*
 * Reads and resets this process's peak resident memory through procfs.
 */
#include "tests/longrun/memory.h"

#include <fstream>
#include <string>

namespace longrun {

long peakkb() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    if (field == "VmHWM:") {
      long kb = -1;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

bool resetpeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";  // 5: reset the peak resident set size
  // Forces the write now, so that a refusal shows in the stream's state below.
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace longrun
