#include "tests/longrun/child.h"

#include <iostream>

namespace longrun {

using namespace std::chrono_literals;

testsupport::Watched replay(const std::vector<std::string>& arguments,
                            const std::filesystem::path& outfile,
                            const std::filesystem::path& infile) {
  std::vector<std::string> argv{BRELLIX_REPLAY_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::filesystem::path errfile = outfile;
  errfile += ".err";
  const testsupport::Watched ran = testsupport::watch(
      {.argv = argv, .in = infile, .out = outfile, .err = errfile, .fixedaddresses = true}, 150s);
  // What the tool says on its standard error is for whoever reads the test's log.
  std::cerr << ran.err;
  return ran;
}

}  // namespace longrun
