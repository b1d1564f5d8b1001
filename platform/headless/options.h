// The command line of brellix-replay.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/settings.h"

namespace headless {

struct Options {
  // Keys (those of --keys, or --keys-file's read as they are taken), adapter and failures;
  // keep and trace stay at their defaults.
  Settings settings;
  std::string out;        // directory of the screen files
  bool lastonly = false;  // --screens last
  std::string tracefile;  // empty: no trace
};

struct Parsed {
  Options options;
  bool help = false;     // --help or -h: print the usage, run nothing
  bool version = false;  // --version: print the version, run nothing
  std::string error;     // one line naming the bad option, value or key token; empty when good
};

// The arguments after the program's name; "--" ends the options, and as the tool takes no
// other arguments, anything after it is an unexpected argument. The file of --keys-file (or
// `standardinput` for "-") is opened and its script checked once the rest of the command
// line has proved good (see KeyFile); its keys are read during the run, through
// settings.morekeys.
Parsed parse_options(const std::vector<std::string>& arguments, std::FILE* standardinput = stdin);

// The short form of the tool's contract that --help prints.
const std::string& usage();

}  // namespace headless
