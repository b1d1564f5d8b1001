#include "platform/interactive/startclock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace interactive {

namespace {

// The start time in /proc/self/stat counts clock ticks since boot, the clock that
// CLOCK_BOOTTIME reads.
bool kernel_start(double& seconds) {
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The command name in parentheses may hold spaces; the fields after it are plain.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // After the name: state is field 3, starttime field 22.
  for (int number = 3; number < 22; ++number) fields >> field;
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return false;
  seconds = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return true;
}

}  // namespace

long millis_since_start() {
  static const auto firstcall = std::chrono::steady_clock::now();
  double started = 0;
  timespec now{};
  if (kernel_start(started) && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    const double elapsed = static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - started;
    return static_cast<long>(elapsed * 1000);
  }
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - firstcall)
                               .count());
}

}  // namespace interactive
