#include "platform/pc/machine.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "platform/pc/run.h"

namespace pc {

Machine* detail::active = nullptr;

namespace {
using detail::active;
#if !defined(__cpp_exceptions)
// Where exit_run goes back to: the innermost run's, with the status it carries.
std::jmp_buf* exit_jump = nullptr;
int exit_status = 0;
#endif
}  // namespace

void detail::outside_run() {
#if defined(__cpp_exceptions)
  throw std::logic_error("a platform operation was called outside pc::run");
#else
  std::fputs("a platform operation was called outside pc::run\n", stderr);
  std::abort();
#endif
}

void exit_run(int status) {
#if defined(__cpp_exceptions)
  throw ExitRun{status};
#else
  exit_status = status;
  std::longjmp(*exit_jump, 1);
#endif
}

std::string Machine::buffer_name(const void* block) const {
  if (block == nullptr) return "null";
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i] == block) return "buf" + std::to_string(i + 1);
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", block);
  return address;
}

// The machine in the run's memory when it has room (it always has, where there is one), else
// in ordinary memory; destroyed before the memory goes.
class Placed {
 public:
  Placed(Memory& memory, Backend& backend, Probe* probe) {
    if (void* place = memory.take(sizeof(Machine))) {
      machine_ = new (place) Machine(backend, probe);
    } else {
      owned_ = std::make_unique<Machine>(backend, probe);
      machine_ = owned_.get();
    }
    machine_->memory = &memory;
  }
  ~Placed() {
    if (!owned_) machine_->~Machine();
  }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  Machine* get() const { return machine_; }

 private:
  Machine* machine_ = nullptr;
  std::unique_ptr<Machine> owned_;
};

Outcome run(Backend& backend, void (*entry)(), Probe* probe) {
  // The process's block, unless a run is under way already (a run started from inside
  // another): that one keeps its block, this one gets its own.
  static Memory shared;
  std::optional<Memory> own;
  Memory& memory = active == nullptr ? shared : own.emplace();
  memory.clear();
  Placed machine(memory, backend, probe);
  // A run started from inside another gives the machine back to that one when it ends.
  Machine* const outer_machine = active;
  active = machine.get();
  Outcome outcome;
#if defined(__cpp_exceptions)
  try {
    entry();
  } catch (const ExitRun& exit) {
    outcome = Outcome{Outcome::exited, exit.status};
  } catch (const StopRun&) {
    outcome = Outcome{Outcome::stopped, 0};
  } catch (...) {
    active = outer_machine;
    throw;
  }
#else
  // Nothing between here and exit_run is changed before the jump but what the jump restores.
  std::jmp_buf jump;
  std::jmp_buf* const outer = exit_jump;
  exit_jump = &jump;
  if (setjmp(jump) == 0) {
    entry();
  } else {
    outcome = Outcome{Outcome::exited, exit_status};
  }
  exit_jump = outer;
#endif
  active = outer_machine;
  return outcome;
}

}  // namespace pc
