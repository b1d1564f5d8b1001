#include "platform/pc/machine.h"

#include <cstdio>
#include <stdexcept>

#include "platform/pc/run.h"

namespace pc {

namespace {
Machine* active = nullptr;
}

Machine& current() {
  // In every build: a call with no machine under it would otherwise touch freed memory.
  if (active == nullptr) throw std::logic_error("a platform operation was called outside pc::run");
  return *active;
}

std::string Machine::buffername(const void* block) const {
  if (block == nullptr) return "null";
  for (std::size_t i = 0; i < heap.size(); ++i) {
    if (heap[i].get() == block) return "buf" + std::to_string(i + 1);
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", block);
  return address;
}

Outcome run(Backend& backend, void (*entry)(), Probe* probe) {
  auto machine = std::make_unique<Machine>(backend, probe);
  active = machine.get();
  Outcome outcome;
  try {
    entry();
  } catch (const ExitRun& exit) {
    outcome = Outcome{Outcome::exited, exit.status};
  } catch (const StopRun&) {
    outcome = Outcome{Outcome::stopped, 0};
  } catch (...) {
    active = nullptr;
    throw;
  }
  active = nullptr;
  return outcome;
}

}  // namespace pc
