#include "tests/support/ownmemory.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/readfile.h"

namespace testsupport {

namespace {

using namespace std::chrono_literals;

// Counted by a walk of the page tables, not from the kernel's running totals, which are
// kept per processor. Shared memory that the process made counts as its own too.
long ownkb(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  long total = 0;
  bool anonymous = false;
  std::string line;
  while (std::getline(rollup, line)) {
    std::istringstream fields(line);
    std::string name;
    long kb = 0;
    if (!(fields >> name >> kb)) continue;
    if (name == "Anonymous:") anonymous = true;
    if (name == "Anonymous:" || name == "Pss_Shmem:") total += kb;
  }
  if (!anonymous) {
    throw std::runtime_error("cannot read the memory of process " + std::to_string(pid) +
                             " from /proc/PID/smaps_rollup");
  }
  return total;
}

bool systemcallstop(int status) {
  return WSTOPSIG(status) == (SIGTRAP | 0x80);
}

bool exitstop(int status) {
  return status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8));
}

// Kills the child when watching ends early, by a time limit or a failure.
class Reaper {
 public:
  explicit Reaper(pid_t pid) : pid_(pid) {}
  ~Reaper() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, __WALL) < 0 && errno == EINTR) {
    }
  }
  void ended() { pid_ = -1; }

 private:
  pid_t pid_;
};

// Runs the traced child from its exec to its end, reading its memory at every stop; returns
// early, the child still there, at the deadline.
void follow(pid_t pid, Reaper& reaper, std::chrono::steady_clock::time_point deadline,
            Watched& watched) {
  bool started = false;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    rusage usage{};
    const pid_t got = wait4(pid, &status, WNOHANG | __WALL, &usage);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::runtime_error(std::string("cannot wait for a child: ") + strerror(errno));
    if (got == 0) {
      std::this_thread::sleep_for(50us);
      continue;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      reaper.ended();
      watched.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      watched.maxrsskb = usage.ru_maxrss;  // kilobytes on Linux
      return;
    }
    int deliver = 0;
    if (!started) {
      // The stop at the exec: from here on, every system call and the exit stop it too.
      started = true;
      const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL;
      if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, options) != 0) {
        throw std::runtime_error(std::string("cannot trace a child: ") + strerror(errno));
      }
    } else if (!systemcallstop(status) && !exitstop(status)) {
      deliver = WSTOPSIG(status);  // a signal for the child, passed on
    }
    watched.ownpeakkb = std::max(watched.ownpeakkb, ownkb(pid));
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0 && errno != ESRCH) {
      throw std::runtime_error(std::string("cannot resume a traced child: ") + strerror(errno));
    }
  }
}

}  // namespace

Watched watch(const Launch& launch, std::chrono::milliseconds limit) {
  Launch traced = launch;
  traced.traced = true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Watched watched;
  {
    const pid_t pid = spawn(traced);
    Reaper reaper(pid);  // kills it when it outlives the limit, before its files are read
    follow(pid, reaper, deadline, watched);
  }
  if (!launch.out.empty()) watched.out = readfile(launch.out);
  if (!launch.err.empty()) watched.err = readfile(launch.err);
  return watched;
}

}  // namespace testsupport
