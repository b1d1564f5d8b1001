#include "tests/support/readfile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string readfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // An unopened or empty file inserts nothing, which leaves the result empty.
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> filenames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  // With an error code, a missing directory ends the loop instead of throwing.
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
