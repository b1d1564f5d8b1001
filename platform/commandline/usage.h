// The text --help prints, with its options laid out from the descriptions the command line
// is read against.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/commandline/option.h"

namespace commandline {

// `head` (the synopsis and what the program does, ending in a blank line), then one entry
// for each option and for the parser's own (-h and --help, --version, --) with the help in
// one column, a blank line, and `tail`.
std::string usage(std::string_view head, std::span<const Option> options, std::string_view tail);

}  // namespace commandline
