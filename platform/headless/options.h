// The command line of brellix-replay.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/settings.h"

namespace headless {

struct Options {
  Settings settings;      // keys, adapter and failures; keep and trace stay at their defaults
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
// other arguments, anything after it is an unexpected argument. The keys of --keys-file are read
// from its file, or from `standardinput` for "-", once the rest of the command line has proved
// good.
Parsed parseoptions(const std::vector<std::string>& arguments, std::FILE* standardinput = stdin);

// The short form of the tool's contract that --help prints.
extern const char* const usage;

}  // namespace headless
