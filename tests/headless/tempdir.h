// A fresh directory for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace headlesstest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readfile(const std::filesystem::path& path);

}  // namespace headlesstest
