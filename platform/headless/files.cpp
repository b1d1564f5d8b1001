#include "platform/headless/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace headless {

WriteError writefailure(const std::filesystem::path& path, int error) {
  std::string reason = error != 0 ? std::strerror(error) : "write error";
  return WriteError("cannot write " + path.string() + ": " + reason);
}

void makedirectory(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (!error && !std::filesystem::is_directory(directory, error)) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    throw WriteError("cannot create directory " + directory.string() + ": " + error.message());
  }
}

void writefile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw writefailure(path, errno);
  errno = 0;
  bool written = write(file);
  int error = errno;
  // The data may only reach the disk, and a full disk only show, when the file is closed.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) throw writefailure(path, error);
}

void writefile(const std::filesystem::path& path, std::string_view bytes) {
  writefile(path, [&](std::FILE* file) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  });
}

}  // namespace headless
