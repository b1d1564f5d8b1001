// Reading back what a program wrote: a whole file, the names in a directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A whole file as bytes; empty when it cannot be read.
std::string readfile(const std::filesystem::path& path);

// The names in the directory, sorted, hidden ones included; empty when it cannot be read.
std::vector<std::string> filenames(const std::filesystem::path& directory);

}  // namespace testsupport
