// One option as a program describes it to the command-line parser: what it is called,
// whether it takes a value, and what --help says of it.
#pragma once

#include <string_view>

namespace commandline {

struct Option {
  std::string_view name{};      // "--out"
  std::string_view shown{};     // as --help lists it, with its value ("--out DIR"); empty: the name
  std::string_view help{};      // what --help says of it; each line break starts a line below
  bool takes_value = true;      // "--out DIR" or "--out=DIR"; otherwise the name alone
  bool required = false;        // a command line without it is bad
  std::string_view excludes{};  // an option it cannot be given with
};

// The parser's own options, which every program has: help (also "-h"), the version, and
// the end of the options.
inline constexpr Option help_option{
    .name = "--help", .shown = "-h, --help", .help = "print this and exit", .takes_value = false};
inline constexpr Option version_option{
    .name = "--version", .help = "print the version and exit", .takes_value = false};
inline constexpr Option end_of_options{
    .name = "--", .help = "the end of the options", .takes_value = false};

}  // namespace commandline
