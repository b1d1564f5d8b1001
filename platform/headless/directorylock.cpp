#include "platform/headless/directorylock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/headless/files.h"

namespace headless {

DirectoryLock::DirectoryLock(const std::filesystem::path& directory) {
  // A lock on the directory itself, which leaves no file behind; the kernel lets it go when
  // the process ends, however it ends.
  descriptor_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ < 0) return;  // the steps that read the directory say why
  if (flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
  const int error = errno;
  close(descriptor_);
  descriptor_ = -1;
  if (error == EWOULDBLOCK) {
    throw write_failure(directory, "another run of brellix-replay is writing its screens there");
  }
}

DirectoryLock::~DirectoryLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace headless
