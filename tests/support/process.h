// A child process the test waits for with a time limit, its exit status and its peak of
// resident memory; and the short way to run one to its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/spawn.h"

namespace testsupport {

class Process {
 public:
  explicit Process(const Launch& launch);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A process still running is killed.
  ~Process();

  pid_t pid() const { return pid_; }
  bool running();
  void signal(int number);
  // The exit status, or 128 + the signal that ended it; nothing when the process has not
  // ended within `limit` (it goes on running).
  std::optional<int> wait(std::chrono::milliseconds limit);
  // ru_maxrss from wait4 once it has ended, in kilobytes; -1 before. wait4, not
  // getrusage(RUSAGE_CHILDREN), which gives the largest of all children so far.
  long peakkb() const { return peakkb_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  long peakkb_ = -1;
};

struct Ran {
  int status = -1;       // the exit status, or 128 + the signal; -1: killed at the time limit
  long peakkb = -1;      // the most it ever had resident, in kilobytes
  std::string out, err;  // what it wrote, when its output and error went to files
};

// Runs to the end within `limit`, else kills it.
Ran run(const Launch& launch, std::chrono::milliseconds limit);

// Runs `argv` with no standard input and its output and error caught in files of a
// temporary directory of its own.
Ran capture(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace testsupport
