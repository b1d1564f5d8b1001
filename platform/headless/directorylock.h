// The output directory held by one run at a time: two runs writing into it at once would
// mix their screens, each removing or replacing the other's.
#pragma once

#include <filesystem>

namespace headless {

class DirectoryLock {
 public:
  // Takes the directory, which must exist; throws WriteError when another run holds it.
  // Where the directory cannot be locked (a file system without locks), it is not.
  explicit DirectoryLock(const std::filesystem::path& directory);
  // Lets it go.
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int descriptor_ = -1;
};

}  // namespace headless
