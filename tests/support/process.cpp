/*
 * Follows one spawned child by polling wait4 without blocking. running() is the single place that
 * reaps it and records status and peak; signal, wait and the destructor all go through it.
 */
#include "tests/support/process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <thread>

#include "tests/support/readfile.h"
#include "tests/support/tempdir.h"

namespace testsupport {

using namespace std::chrono_literals;

Process::Process(const Launch& launch) : pid_(spawn(launch)) {}

Process::~Process() {
  if (running()) {
    ::kill(pid_, SIGKILL);
    wait(5s);
  }
}

bool Process::running() {
  // Once reaped, the pid may be given to another process, so it is not waited for again.
  if (status_) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid_, &status, WNOHANG, &usage) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  peakkb_ = usage.ru_maxrss;  // kilobytes on Linux
  return false;
}

void Process::signal(int number) {
  // A child that has ended is reaped by the check and gets no signal.
  if (running()) ::kill(pid_, number);
}

std::optional<int> Process::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    // Tested after running(), so even a zero limit polls once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
  return status_;
}

Ran run(const Launch& launch, std::chrono::milliseconds limit) {
  Ran ran;
  {
    Process child(launch);
    ran.status = child.wait(limit).value_or(-1);
    // Read before the destructor kills a late child, so its peak stays -1.
    ran.peakkb = child.peakkb();
  }  // killed here when it outlived the limit, before its files are read
  if (!launch.out.empty()) ran.out = readfile(launch.out);
  if (!launch.err.empty()) ran.err = readfile(launch.err);
  return ran;
}

Ran capture(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  const TempDir outputs;
  // run reads both files before returning, while the directory still exists.
  return run({.argv = argv, .out = outputs / "out", .err = outputs / "err"}, limit);
}

}  // namespace testsupport
