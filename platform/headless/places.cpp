/*
 * Walks a path name by name from the root, following symbolic links itself, to an identity that
 * two names of one file share. Names still to visit wait in a queue, and a link puts its target's
 * names at the front. A name that exists moves reached forward; from a missing one on, names
 * collect in place.below.
 */
#include "platform/headless/places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace headless {

namespace {

// As many links as the kernel follows in one name.
constexpr int most_links = 40;

std::deque<std::string> names(const std::filesystem::path& path) {
  std::deque<std::string> parts;
  for (const std::filesystem::path& part : path.relative_path()) parts.push_back(part.string());
  return parts;
}

}  // namespace

std::optional<Place> placeof(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return std::nullopt;
  std::deque<std::string> ahead = names(absolute);
  std::filesystem::path reached = "/";  // exists, with no link in it
  Place place;
  int links = 0;
  while (!ahead.empty()) {
    const std::string name = ahead.front();
    ahead.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // Above a name that does not exist yet, as the directories will be made.
      if (!place.below.empty()) {
        // For /a/new/../b with only /a there, new is dropped again and b is looked up in /a.
        place.below.pop_back();
      } else {
        reached = reached.parent_path();
      }
      continue;
    }
    if (!place.below.empty()) {
      place.below.push_back(name);
      continue;
    }
    const std::filesystem::path next = reached / name;
    struct stat status {};
    if (lstat(next.c_str(), &status) != 0) {
      // A missing name may still be made; other failures, such as a regular file used as a
      // directory, end the walk.
      if (errno != ENOENT) return std::nullopt;
      place.below.push_back(name);
      continue;
    }
    if (!S_ISLNK(status.st_mode)) {
      reached = next;
      continue;
    }
    if (++links > most_links) return std::nullopt;
    std::error_code unread;
    const std::filesystem::path target = std::filesystem::read_symlink(next, unread);
    if (unread) return std::nullopt;
    std::deque<std::string> more = names(target);
    ahead.insert(ahead.begin(), more.begin(), more.end());
    // A relative target goes on from the link's own directory, where reached still stands: in /a,
    // ../b leads to /b.
    if (target.is_absolute()) reached = "/";
  }
  struct stat status {};
  if (stat(reached.c_str(), &status) != 0) return std::nullopt;
  place.device = status.st_dev;
  place.inode = status.st_ino;
  return place;
}

}  // namespace headless
