#include "platform/headless/signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <stdexcept>

namespace headless {

namespace {

// Every signal whose default is to end the process, but for those that tell of a fault of
// the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP), which keep
// their core dump; the real-time signals are added to these.
constexpr std::array<int, 15> ending_signals{SIGTERM,   SIGINT,  SIGHUP,  SIGPIPE, SIGQUIT,
                                             SIGALRM,   SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                             SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};

struct Slot {
  std::atomic<SignalWork> work{nullptr};
  std::atomic<void*> context{nullptr};
};
static_assert(std::atomic<SignalWork>::is_always_lock_free &&
              std::atomic<void*>::is_always_lock_free);

std::array<Slot, 8> slots;

template <typename Do>
void each_ending_signal(Do what) {
  for (int number : ending_signals) what(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) what(number);
}

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  each_ending_signal([&](int number) { sigaddset(&set, number); });
  return set;
}

void onsignal(int number, siginfo_t* info, void*) {
  // A write past the file size limit: the kernel sends SIGXFSZ from this very process, and
  // the write then fails with EFBIG, which ends the run as the failure to write that it is.
  // Sent by anyone else, SIGXFSZ ends the run as the other signals do.
  if (number == SIGXFSZ && info != nullptr && info->si_code == SI_USER &&
      info->si_pid == getpid()) {
    return;
  }
  for (Slot& slot : slots) {
    if (SignalWork work = slot.work.load(); work != nullptr) work(slot.context.load());
  }
  _exit(128 + number);
}

}  // namespace

void end_run_on_signals() {
  struct sigaction action {};
  action.sa_sigaction = onsignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  action.sa_mask = ending_set();  // one signal at a time
  each_ending_signal([&](int number) { sigaction(number, &action, nullptr); });
}

OnSignal::OnSignal(SignalWork work, void* context) {
  for (slot_ = 0; slot_ < static_cast<int>(slots.size()); ++slot_) {
    Slot& slot = slots[static_cast<std::size_t>(slot_)];
    if (slot.work.load() == nullptr) {
      slot.context.store(context);
      slot.work.store(work);
      return;
    }
  }
  throw std::logic_error("too many files in the making at once");
}

OnSignal::~OnSignal() {
  slots[static_cast<std::size_t>(slot_)].work.store(nullptr);
}

SignalsHeld::SignalsHeld() {
  const sigset_t ending = ending_set();
  sigprocmask(SIG_BLOCK, &ending, &before_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace headless
