// Where a file's name leads, now or once the directories it names are made: for telling
// whether two names are, or will be, one file, whatever links, "." and ".." they pass through.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace headless {

struct Place {
  // The deepest directory (or the file itself) on the way that exists, every link followed,
  // by its device and inode.
  dev_t device = 0;
  ino_t inode = 0;
  // The names below it that do not exist yet.
  std::vector<std::string> below;

  bool operator==(const Place&) const = default;
};

// Nothing when the way cannot be followed (a directory that cannot be searched, a loop of
// links).
std::optional<Place> placeof(const std::filesystem::path& path);

}  // namespace headless
