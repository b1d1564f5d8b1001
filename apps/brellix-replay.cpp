// brellix-replay: the program on the headless back-end, keys from the command line or a
// file and every screen it shows written to files.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "control/brellix.h"
#include "platform/headless/backend.h"
#include "platform/headless/files.h"
#include "platform/headless/keyfile.h"
#include "platform/headless/options.h"
#include "platform/headless/recorder.h"
#include "platform/headless/signals.h"
#include "platform/pc/run.h"
#include "platform/streams/standardoutput.h"
#include "platform/streams/standardstreams.h"

namespace {

// Exit statuses of the tool itself; otherwise it exits with the program's own.
constexpr int badcommandline = 2;
constexpr int keysranout = 3;
constexpr int notwritten = 4;

// What the tool itself prints (help, version), or the failure to print it said on one line.
int print(std::string_view text) {
  std::string reason;
  if (streams::write_standard_output(text, reason)) return 0;
  std::fprintf(stderr, "brellix-replay: cannot write standard output: %s\n", reason.c_str());
  return notwritten;
}

}  // namespace

int main(int argc, char** argv) {
  streams::open_standard_streams();
  headless::Parsed parsed =
      headless::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) return print(headless::usage());
  if (parsed.version) return print("brellix-replay " BRELLIX_VERSION "\n");
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "brellix-replay: %s (see --help)\n", parsed.error.c_str());
    return badcommandline;
  }
  headless::end_run_on_signals();
  try {
    headless::Backend backend(headless::Recorder::settings(parsed.options));
    headless::Recorder recorder(parsed.options, backend);
    pc::Outcome outcome = headless::run(backend, brellix);
    recorder.finish();
    if (outcome.kind == pc::Outcome::stopped) {
      std::fprintf(stderr,
                   "brellix-replay: the key script ended while the program waited "
                   "for a key (screen %d)\n",
                   backend.waits() - 1);
      return keysranout;
    }
    return outcome.status;
  } catch (const headless::WriteError& error) {
    std::fprintf(stderr, "brellix-replay: %s\n", error.what());
    return notwritten;
  } catch (const headless::KeyFileError& error) {
    // A bad token past what a stream's script was checked as far as: the run ends there.
    std::fprintf(stderr, "brellix-replay: %s (see --help)\n", error.what());
    return badcommandline;
  }
}
