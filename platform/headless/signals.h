// A signal that ends a run of brellix-replay (SIGTERM, SIGINT, SIGHUP, SIGPIPE and every other
// whose default is to end the process, such as SIGUSR1, SIGALRM or SIGXCPU, but for those
// that tell of the program's own fault): the work enlisted here is done first (a temporary
// file removed, the trace finished), then the process exits with status 128 + the signal's
// number. SIGXFSZ from the file size limit is left to the write that went past it, which
// fails with EFBIG. The work runs inside the signal handler, so it may only
// make async-signal-safe calls (write, rename, unlink, close).
#pragma once

#include <signal.h>

namespace headless {

// Installs the handler for those signals.
void end_run_on_signals();

using SignalWork = void (*)(void* context);

// While it lives, a signal does work(context) before the process ends. At most a few are
// enlisted at once (the trace and the screen file being written).
class OnSignal {
 public:
  OnSignal(SignalWork work, void* context);
  ~OnSignal();
  OnSignal(const OnSignal&) = delete;
  OnSignal& operator=(const OnSignal&) = delete;

 private:
  int slot_;
};

// Holds those signals off while it lives, for the steps that must not be parted by one:
// a file made and enlisted, a file renamed or removed and delisted.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace headless
