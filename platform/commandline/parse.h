// The command line read against the options a program describes: "--help", "-h" and
// "--version" before "--" win over anything else; "--" ends the options, and as neither
// program takes other arguments, anything after it is an unexpected argument;
// "--name=value" or "--name value" give an option its value. The first mistake ends the
// reading with one line naming it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commandline/option.h"

namespace commandline {

enum class Request { run, help, version };

struct Outcome {
  Request request = Request::run;
  std::string error;  // one line naming the first mistake; empty when the line is good
};

// Given each option found, in the order of the command line, with its value (empty for an
// option that takes none). What it returns is the mistake in that value, or empty: a
// mistake ends the reading.
using Take = std::function<std::string(const Option& option, const std::string& value)>;

// The arguments after the program's name. `take` is not called when help or the version
// is asked for.
Outcome parse(std::span<const Option> options, const std::vector<std::string>& arguments,
              const Take& take);

// The line for a value the option does not take, as `take` says it: "bad value 'x' for"
// and `what`, which names the option and what it takes.
std::string bad_value(const std::string& value, std::string_view what);

}  // namespace commandline
