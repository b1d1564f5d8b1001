// A whole file written and put in place the way replay writes its files (a new file under a
// temporary name, filled, then renamed into place), for tests and benchmarks of that road.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/headless/files.h"

namespace testsupport {

inline void writefile(const std::filesystem::path& path,
                      const std::function<bool(std::FILE*)>& write) {
  headless::NewFile file(path);
  headless::fill(file, write);
  file.place();
}

inline void writefile(const std::filesystem::path& path, std::string_view bytes) {
  headless::NewFile file(path);
  headless::fill(file, bytes);
  file.place();
}

}  // namespace testsupport
