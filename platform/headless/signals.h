// SIGTERM, SIGINT, SIGHUP and SIGPIPE during a run of brellix-replay: the work enlisted here is
// done first (a temporary file removed, the trace finished), then the process exits with
// status 128 + the signal's number. The work runs inside the signal handler, so it may only
// make async-signal-safe calls (write, rename, unlink, close).
#pragma once

#include <signal.h>

namespace headless {

// Installs the handler for the four signals.
void endrunonsignals();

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

// Holds the four signals off while it lives, for the steps that must not be parted by one:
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
