// A whole file as bytes; empty when it cannot be read.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

std::string readfile(const std::filesystem::path& path);

}  // namespace testsupport
