// Starting a program as a child process, the way every test that runs one needs it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Launch {
  std::vector<std::string> argv = {};  // argv[0] is searched in PATH when it has no slash
  std::optional<std::vector<std::string>> env = {};  // none: this process's own
  // Standard input, output and error; empty: /dev/null. Output files are made afresh.
  std::filesystem::path in = {}, out = {}, err = {};
  // The same addresses in every run where the kernel allows it (a note on this process's
  // standard error where not): peaks of memory then differ by what the runs do, not by
  // where things happened to land.
  bool fixedaddresses = false;
  // Stopped at its exec for this process to trace it (ptrace), as ownmemory.h does.
  bool traced = false;
  // Standard output a pipe whose reader has already gone (`out` is then not used): every
  // write to it fails, with EPIPE where SIGPIPE does not end the child first.
  bool outreaderless = false;
};

// Starts the child with the default handling of the signals a test sends and none blocked,
// whatever the test runner ignores or blocks, as from a terminal. Throws when the program
// cannot be started.
pid_t spawn(const Launch& launch);

}  // namespace testsupport
