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
  settings.trace = false;
  return settings;
}

Recorder::Recorder(const Options& options, Backend& backend)
    : out_(options.out), lastonly_(options.lastonly), backend_(backend) {
  makedirectory(out_);
  if (!options.tracefile.empty()) {
    tracepath_ = options.tracefile;
    errno = 0;
    tracefile_ = std::fopen(tracepath_.c_str(), "w");
    if (tracefile_ == nullptr) throw writefailure(tracepath_, errno);
    backend_.ontrace = [this](std::string_view line) {
      if (tracefailed_) return;
      errno = 0;
      if (std::fwrite(line.data(), 1, line.size(), tracefile_) != line.size() ||
          std::fputc('\n', tracefile_) == EOF) {
        tracefailed_ = true;
        traceerror_ = errno;
      }
    };
  }
  if (!lastonly_) {
    backend_.onscreen = [this](const Shot& shot) { writescreen(out_, shot); };
  }
  // Through at once, so that what the program printed is out even if the run goes wrong.
  backend_.onoutput = [this](std::string_view text) {
    if (outputfailed_) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      outputfailed_ = true;
      outputerror_ = errno;
    }
  };
}

Recorder::~Recorder() {
  backend_.onscreen = nullptr;
  backend_.onoutput = nullptr;
  backend_.ontrace = nullptr;
  if (tracefile_ != nullptr) std::fclose(tracefile_);
}

void Recorder::finish() {
  if (tracefile_ != nullptr) {
    errno = 0;
    if (std::fclose(tracefile_) != 0 && !tracefailed_) {
      tracefailed_ = true;
      traceerror_ = errno;
    }
    tracefile_ = nullptr;
    backend_.ontrace = nullptr;
  }
  if (lastonly_ && backend_.last() != nullptr) writescreen(out_, *backend_.last());
  if (tracefailed_) throw writefailure(tracepath_, traceerror_);
  if (outputfailed_) throw writefailure("standard output", outputerror_);
}

}  // namespace headless
