#include "platform/headless/signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <stdexcept>

namespace headless {

namespace {

constexpr std::array<int, 4> endingsignals{SIGTERM, SIGINT, SIGHUP, SIGPIPE};

struct Slot {
  std::atomic<SignalWork> work{nullptr};
  std::atomic<void*> context{nullptr};
};
static_assert(std::atomic<SignalWork>::is_always_lock_free &&
              std::atomic<void*>::is_always_lock_free);

std::array<Slot, 8> slots;

sigset_t endingset() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : endingsignals) sigaddset(&set, number);
  return set;
}

void onsignal(int number) {
  for (Slot& slot : slots) {
    if (SignalWork work = slot.work.load(); work != nullptr) work(slot.context.load());
  }
  _exit(128 + number);
}

}  // namespace

void endrunonsignals() {
  struct sigaction action {};
  action.sa_handler = onsignal;
  action.sa_mask = endingset();  // one signal at a time; the handler never returns
  for (int number : endingsignals) sigaction(number, &action, nullptr);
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
  const sigset_t ending = endingset();
  sigprocmask(SIG_BLOCK, &ending, &before_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace headless
