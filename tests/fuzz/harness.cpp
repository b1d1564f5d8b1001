#include "tests/fuzz/harness.h"

#include "control/brellix.h"
#include "draw/overlays.h"
#include "platform/headless/backend.h"
#include "platform/pc/run.h"
#include "tests/fuzz/watch.h"

namespace fuzzkeys {

namespace {

// Thrown from a hook to stop the run at the first fault.
struct Fault {
  std::string what;
};

}  // namespace

std::string runchecked(const std::vector<pc::Keystroke>& keys) {
  headless::Backend backend({.keys = keys, .keep = headless::Keep::none});
  GridWatch grid;
  // Every finished wait handed over a key (the run ends at the first that has none), so the
  // waits so far are the keys taken so far, in a trace line and at a screen alike.
  auto fail = [&](const std::string& what) {
    if (!what.empty()) {
      throw Fault{what + " (after " + std::to_string(backend.waits()) + " keys)"};
    }
  };
  backend.ontrace = [&](std::string_view line) { fail(grid.feed(line)); };
  backend.onscreen = [&](const headless::Shot&) {
    fail(grid.endframe());
    fail(overlayfault(overlays));
  };
  try {
    const pc::Outcome outcome = headless::run(backend, brellix);
    if (outcome.kind == pc::Outcome::exited) {
      return "the program exited with status " + std::to_string(outcome.status);
    }
  } catch (const Fault& fault) {
    return fault.what;
  }
  return "";
}

}  // namespace fuzzkeys
