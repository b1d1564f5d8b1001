/*
 * Probes the event devices of a folder and words the outcome: one that opens for reading is enough
 * for an empty answer.
 */
#include "platform/sdl/kmsdrm/inputdevices.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sdl::kmsdrm {

std::string keyboard_problem(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) {
    return folder + " cannot be read (" + std::strerror(errno) + ")";
  }
  // The last refusal is kept in its own variable because closedir and later calls may change errno
  // before the message is built.
  int devices = 0, refusal = 0;
  while (const dirent* entry = readdir(listing)) {
    if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
    ++devices;
    const int fd = open((folder + "/" + entry->d_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      closedir(listing);
      return "";
    }
    refusal = errno;
  }
  closedir(listing);
  if (devices == 0) return "there is no input device in " + folder;
  return "no input device in " + folder + " can be opened (" + std::strerror(refusal) +
         "): the user must be in the input group";
}

}  // namespace sdl::kmsdrm
