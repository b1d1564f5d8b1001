// The command line of brellix: what to do, and the display settings, where an option wins
// over its environment variable.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/interactive/settings.h"

namespace interactive {

struct Command {
  enum Action { run, help, version, list_displays } action = run;
  Settings settings;  // for run and list_displays
  std::string error;  // one line naming the bad option or value; empty when good
};

// The arguments after the program's name; `lookup` gives the environment's variables, as
// for read_settings. A variable that an option overrides is not read, so it draws no
// complaint. Asking for help or the version wins over any mistake before "--".
Command parse_command_line(const std::vector<std::string>& arguments,
                           const std::function<const char*(const char*)>& lookup);

// What --help prints.
const std::string& usage();

}  // namespace interactive
