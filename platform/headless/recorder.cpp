#include "platform/headless/recorder.h"

#include <cerrno>
#include <string>
#include <utility>

#include "platform/headless/files.h"
#include "platform/headless/screenfiles.h"

namespace headless {

Settings Recorder::settings(Options& options) {
  Settings settings = std::move(options.settings);
  settings.keep = options.lastonly ? Keep::last : Keep::none;
  return settings;
}

Recorder::Recorder(const Options& options, Backend& backend)
    : out_(options.out), last_only_(options.lastonly), backend_(backend) {
  // All that can fail before anything is removed: a trace that cannot be made leaves the
  // earlier run's screens as they were.
  make_directory(out_);
  lock_.emplace(out_);
  if (!options.tracefile.empty()) trace_ = std::make_unique<TraceFile>(options.tracefile);
  remove_old_screens(out_);
  remove_leftovers(out_, [](std::string_view name) { return is_screen_file(name); });
  if (trace_ != nullptr) {
    remove_leftovers_of(options.tracefile);
    backend_.ontrace = [this](std::string_view line) { trace_->line(line); };
  }
  if (!last_only_) {
    backend_.onscreen = [this](const Shot& shot) { write_screen(out_, shot); };
  }
  // Through at once, so that what the program printed is out even if the run goes wrong.
  backend_.onoutput = [this](std::string_view text) {
    if (outputfailed_) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      outputfailed_ = true;
      output_error_ = errno;
    }
  };
}

Recorder::~Recorder() {
  backend_.onscreen = nullptr;
  backend_.onoutput = nullptr;
  backend_.ontrace = nullptr;
  if (trace_ != nullptr) {
    try {
      trace_->finish();
    } catch (const WriteError&) {
      // The run has already failed with a message of its own; the trace is gone.
    }
  }
}

void Recorder::finish() {
  if (trace_ != nullptr) {
    backend_.ontrace = nullptr;
    trace_->finish();
  }
  if (last_only_ && backend_.last() != nullptr) write_screen(out_, *backend_.last());
  if (outputfailed_) throw write_failure("standard output", output_error_);
}

}  // namespace headless
