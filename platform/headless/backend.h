// The headless back-end: keys from a list, screens kept in memory (or handed on as they are
// shown), standard output collected; and the probe of the run: the trace, failures of
// entering graphics and of the heap on demand. Drive the program with it in-process:
//
//   headless::Backend backend({.keys = headless::keyscript("R Esc").keys});
//   pc::Outcome outcome = headless::run(backend, brellix);
//   const headless::Shot* last = backend.last();  // the screen at the last wait
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/settings.h"
#include "platform/headless/shot.h"
#include "platform/pc/backend.h"
#include "platform/pc/probe.h"
#include "platform/pc/run.h"

namespace headless {

class Backend final : public pc::Backend, public pc::Probe {
 public:
  explicit Backend(Settings settings);

  // Called as things happen, when set: with the screen at every wait (before the run stops
  // for want of keys), with every piece of standard output, with every trace line. An
  // exception thrown from one ends the run and comes out of run. Whether a run is traced is
  // settled as it starts: an ontrace first set later in the run gets no lines from it.
  std::function<void(const Shot&)> onscreen;
  std::function<void(std::string_view)> onoutput;
  std::function<void(std::string_view)> ontrace;

  // The screens kept (Settings::keep): every wait's, in order, or only the last one's.
  const std::vector<Shot>& screens() const { return screens_; }
  // The screen at the last wait; null before the first wait, or when none are kept.
  const Shot* last() const { return screens_.empty() ? nullptr : &screens_.back(); }
  int waits() const { return waits_; }
  // Everything the program wrote to standard output.
  const std::string& output() const { return output_; }

  pc::Adapter adapter() override { return settings_.adapter; }
  std::optional<std::string> opengraphics() override { return std::nullopt; }
  void closegraphics() override {}
  // Keeps the screen, then hands over the next key (of the list, then of morekeys), or
  // throws pc::StopRun when there is none left.
  pc::Keystroke waitkey(const pc::Display& display) override;
  void output(std::string_view text) override;

  bool tracing() const override { return ontrace != nullptr; }
  void trace(std::string_view line) override;
  int entryfailure() override { return settings_.failinit < 0 ? settings_.failinit : 0; }
  bool allocationfails(std::size_t size) override;

 private:
  Shot& nextshot();

  Settings settings_;
  std::vector<Shot> screens_;
  std::unique_ptr<Shot> scratch_;  // where a screen that isn't kept is taken, for onscreen
  int waits_ = 0;
  std::size_t nextkey_ = 0;
  std::size_t allocations_ = 0;
  std::string output_;
};

// The program run on this back-end, with it as the run's probe.
inline pc::Outcome run(Backend& backend, void (*entry)()) {
  return pc::run(backend, entry, &backend);
}

}  // namespace headless
