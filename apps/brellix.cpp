// brellix: the program on a real display and keyboard, through SDL2.
#include "control/brellix.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/run.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/commandline.h"
#include "platform/sdl/displays.h"
#include "platform/streams/standardoutput.h"
#include "platform/streams/standardstreams.h"

namespace {

constexpr int cannotstart = 1;
constexpr int badcommandline = 2;

// What the program prints for --help, --version and --list-displays, or the failure to
// print it said on one line, as for the closing text.
int print(std::string_view text) {
  std::string reason;
  if (streams::writestandardoutput(text, reason)) return 0;
  std::fprintf(stderr, "brellix: standard output cannot be written: %s\n", reason.c_str());
  return cannotstart;
}

int listdisplays() {
  std::vector<sdl::Monitor> monitors;
  std::string reason;
  if (!sdl::readmonitors(monitors, reason)) {
    std::fprintf(stderr, "brellix: no display can be opened: %s\n", reason.c_str());
    return cannotstart;
  }
  std::string lines;
  for (const sdl::Monitor& monitor : monitors) lines += sdl::describe(monitor) + "\n";
  return print(lines);
}

}  // namespace

int main(int argc, char** argv) {
  streams::openstandardstreams();
  // The command line is read before anything opens: help, a version or a mistake never
  // shows a window.
  const sdl::Command command =
      sdl::parsecommandline(std::vector<std::string>(argv + 1, argv + argc),
                            [](const char* name) { return std::getenv(name); });
  if (!command.error.empty()) {
    std::fprintf(stderr, "brellix: %s (see --help)\n", command.error.c_str());
    return badcommandline;
  }
  switch (command.action) {
    case sdl::Command::help:
      return print(sdl::usage);
    case sdl::Command::version:
      return print("brellix " BRELLIX_VERSION "\n");
    case sdl::Command::listdisplays:
      return listdisplays();
    case sdl::Command::run:
      break;
  }
  sdl::Backend backend(command.settings);
  const pc::Outcome outcome = pc::run(backend, brellix);
  // The window closes before the program's output is written; output that is lost is a
  // failure even after a normal end.
  const bool written = backend.finish();
  const int status = outcome.kind == pc::Outcome::exited ? outcome.status : 0;
  return written || status != 0 ? status : 1;
}
