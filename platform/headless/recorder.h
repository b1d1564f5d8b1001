// What brellix-replay makes of a run: the screens in the output directory (every wait's as
// it happens, or the last one's at the end), the trace in its file, and the program's
// standard output on the tool's own, written through at once. The screen files an earlier
// run left in the directory are removed first.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/headless/backend.h"
#include "platform/headless/directorylock.h"
#include "platform/headless/options.h"
#include "platform/headless/tracefile.h"

namespace headless {

class Recorder {
 public:
  // Creates the output directory and takes it for this run, starts the trace file, then
  // (once nothing of that has failed) clears the directory of old screens and removes the
  // temporary files that ended runs left beside the screens and the trace; attaches to the
  // back-end's sinks. Throws WriteError when any of that fails. The back-end must outlive
  // the recorder.
  Recorder(const Options& options, Backend& backend);
  // Detaches; a trace not yet finished is put in place as far as it went (a run that failed
  // on a screen file keeps its record of what happened up to then).
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // After the run: writes the last screen for --screens last, closes the trace, and
  // throws WriteError for anything that could not be written.
  void finish();

  // The settings the back-end needs for these options: screens kept only for --screens
  // last, and the trace handed on rather than kept. The keys are moved out of `options`,
  // so that a long script is held once.
  static Settings settings(Options& options);

 private:
  std::filesystem::path out_;
  bool last_only_;
  Backend& backend_;
  std::optional<DirectoryLock> lock_;  // held until the trace is in place too
  std::unique_ptr<TraceFile> trace_;
  bool outputfailed_ = false;
  int output_error_ = 0;
};

}  // namespace headless
