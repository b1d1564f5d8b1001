// brellix: the program on a real display and keyboard: on a desktop through SDL2, on a
// bare console through the kernel's mode setting and input devices.
#include "control/brellix.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/backend.h"
#include "platform/interactive/commandline.h"
#include "platform/pc/run.h"
#include "platform/sdl/backend.h"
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
  if (streams::write_standard_output(text, reason)) return 0;
  std::fprintf(stderr, "brellix: standard output cannot be written: %s\n", reason.c_str());
  return cannotstart;
}

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != 0;
}

// The console back-end where it was asked for, or where no desktop is named and no SDL
// video driver chosen; SDL's otherwise.
bool onconsole(const interactive::Settings& settings) {
  if (settings.console) return *settings.console;
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
}

int list_displays(const interactive::Settings& settings) {
  if (onconsole(settings)) {
    std::string lines;
    return console::list_displays(settings, lines) ? print(lines) : cannotstart;
  }
  std::vector<sdl::Monitor> monitors;
  std::string reason;
  if (!sdl::read_monitors(monitors, reason)) {
    std::fprintf(stderr, "brellix: no display can be opened: %s\n", reason.c_str());
    return cannotstart;
  }
  std::string lines;
  for (const sdl::Monitor& monitor : monitors) lines += sdl::describe(monitor) + "\n";
  return print(lines);
}

// The program's end as a status: a lost closing text is a failure even after a normal end.
int status(const pc::Outcome& outcome, bool written) {
  const int status = outcome.kind == pc::Outcome::exited ? outcome.status : 0;
  return written || status != 0 ? status : 1;
}

int runonconsole(const interactive::Settings& settings) {
  console::Backend backend(settings);
  // A pattern that no key can end is never shown. Without a display either, the program
  // ends as it does without one.
  const std::string problem = backend.open_keyboards();
  if (!problem.empty() && backend.adapter() != pc::Adapter::none) {
    std::fprintf(stderr, "brellix: no keyboard can be read: %s\n", problem.c_str());
    backend.finish();
    return cannotstart;
  }
  const pc::Outcome outcome = pc::run(backend, brellix);
  // The picture goes and the console's mode comes back before the output is written.
  return status(outcome, backend.finish());
}

}  // namespace

int main(int argc, char** argv) {
  streams::open_standard_streams();
  // The command line is read before anything opens: help, a version or a mistake never
  // shows a window.
  const interactive::Command command =
      interactive::parse_command_line(std::vector<std::string>(argv + 1, argv + argc),
                                      [](const char* name) { return std::getenv(name); });
  if (!command.error.empty()) {
    std::fprintf(stderr, "brellix: %s (see --help)\n", command.error.c_str());
    return badcommandline;
  }
  switch (command.action) {
    case interactive::Command::help:
      return print(interactive::usage());
    case interactive::Command::version:
      return print("brellix " BRELLIX_VERSION "\n");
    case interactive::Command::list_displays:
      return list_displays(command.settings);
    case interactive::Command::run:
      break;
  }
  if (onconsole(command.settings)) return runonconsole(command.settings);
  if (command.settings.keyboard) {
    std::fputs(
        "brellix: the keyboard layout named is the console's; on a desktop its own layout "
        "counts\n",
        stderr);
  }
  sdl::Backend backend(command.settings);
  const pc::Outcome outcome = pc::run(backend, brellix);
  // The window closes before the program's output is written.
  return status(outcome, backend.finish());
}
