/*
 * Blocks the end signals and turns them into reads from one signalfd; the descriptor and the first
 * signal caught are shared by the functions below.
 */
#include "platform/console/endsignals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace console {

namespace {

int descriptor = -1;
int caught = 0;

sigset_t endings() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&set, number);
  return set;
}

}  // namespace

void hold_end_signals() {
  if (descriptor >= 0) return;
  const sigset_t set = endings();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  descriptor = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

int endsignalfd() {
  return descriptor;
}

// Reads until the non-blocking descriptor has nothing left, so later signals are used up while
// caught keeps the first.
int endsignal() {
  signalfd_siginfo info{};
  while (descriptor >= 0 && read(descriptor, &info, sizeof info) == sizeof info) {
    if (caught == 0) caught = static_cast<int>(info.ssi_signo);
  }
  return caught;
}

void endatonce() {
  const sigset_t set = endings();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace console
