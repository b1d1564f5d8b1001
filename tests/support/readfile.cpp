#include "tests/support/readfile.h"

#include <fstream>
#include <sstream>

namespace testsupport {

std::string readfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testsupport
