// Writing files that must not fail silently: every failure is a WriteError that says which
// file and why.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace headless {

struct WriteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Creates the directory and any missing parents; an existing directory is fine.
void makedirectory(const std::filesystem::path& directory);

// Creates or overwrites the file with exactly these bytes.
void writefile(const std::filesystem::path& path, std::string_view bytes);

// Creates or overwrites the file with what `write` puts into it; `write` returns false when
// it could not write everything.
void writefile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write);

// "cannot write PATH: REASON", the reason from errno when it has one.
WriteError writefailure(const std::filesystem::path& path, int error);

}  // namespace headless
