// A child process run to its end under ptrace, with the peak of the memory that is its
// own: the pages that only its data fills (heap, stack, anonymous maps, its copies of
// pages it wrote) and none of the pages of files it maps, such as its code and libraries.
//
// The kernel's peak of resident memory (ru_maxrss, VmHWM) cannot tell growth of some
// kilobytes: it counts file pages, which depend on what the page cache holds and what
// happened to be mapped around a fault, and its counters are kept per processor and
// summed only in steps of 32 pages (128 kB here) each, so a run that moves between
// processors, as on a busy machine, sees hundreds of kilobytes come and go by chance.
#pragma once

#include <chrono>
#include <string>

#include "tests/support/spawn.h"

namespace testsupport {

struct Watched {
  int status = -1;       // the exit status, or 128 + the signal; -1: killed at the time limit
  long ownpeakkb = -1;   // the most of its own memory it ever had resident, in kilobytes
  long maxrsskb = -1;    // the kernel's own peak (ru_maxrss), file pages and all
  std::string out, err;  // what it wrote, when its output and error went to files
};

// Runs to the end within `limit`, else kills it. The child's own memory is read from the
// page tables (/proc/PID/smaps_rollup) at every system call and at its exit: it grows only
// by faults in between and shrinks only in system calls, so the largest reading is its
// peak, to the page. Throws when the child cannot be traced or its memory cannot be read.
Watched watch(const Launch& launch, std::chrono::milliseconds limit);

}  // namespace testsupport
