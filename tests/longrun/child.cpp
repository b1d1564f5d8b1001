#include "tests/longrun/child.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

namespace longrun {

using namespace std::chrono_literals;

testsupport::Ran replay(const std::vector<std::string>& arguments,
                        const std::filesystem::path& outfile) {
  std::vector<std::string> argv{BRELLIX_REPLAY_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::filesystem::path errfile = outfile;
  errfile += ".err";
  const testsupport::Ran ran = testsupport::run(
      {.argv = argv, .out = outfile, .err = errfile, .fixedaddresses = true}, 150s);
  // What the tool says on its standard error is for whoever reads the test's log.
  std::cerr << ran.err;
  return ran;
}

long forkedpeakkb() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace longrun
