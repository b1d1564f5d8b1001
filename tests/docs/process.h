// Running a program of the build or of the system, and a scratch directory for its files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace docs {

struct Ran {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
};

// Runs `arguments[0]` (searched in PATH when it has no slash) with no standard input.
Ran runprogram(const std::vector<std::string>& arguments);

// A fresh directory, removed with everything in it at the end of its scope.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace docs
