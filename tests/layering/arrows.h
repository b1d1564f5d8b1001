// Which folder of the tree may include which: the rooms of the house and the arrows
// between them, read from the table the build walls the rooms with (arrows.txt at the root),
// for the check that reads every #include of the sources.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace layering {

class Arrows {
 public:
  // The table as written; throws std::runtime_error with the line it cannot read, or that
  // names a room or part that the table does not have.
  static Arrows parse(std::istream& table);
  static Arrows read(const std::string& path);

  // The room a file of the tree belongs to, from its path relative to the source root: the
  // room of the longest folder that holds it ("program", "declarations", "pc", "sdl/x11",
  // "apps"...); for a folder of platform/ without a row, its name; empty for anything else.
  std::string roomof(const std::string& path) const;

  // Whether the room has its arrows set down in the table; a new folder of platform/ has
  // none until someone decides what it may reach.
  bool known(const std::string& room) const;

  // Why `file` may not include `header` (as written between the quotes or angle brackets;
  // `angled` for <...>), or nothing when the arrow is allowed.
  std::optional<std::string> wrongarrow(const std::string& file, const std::string& header,
                                        bool angled) const;

 private:
  struct Part {
    std::string room;
    std::vector<std::string> headers;
    std::string why;
  };
  struct Library {
    std::string name;
    std::vector<std::string> prefixes;
    std::vector<std::string> users;  // rooms, or folders ending in /
  };

  std::string where(const std::string& room) const;
  std::optional<std::string> wronglibrary(const std::string& file, const std::string& from,
                                          const std::string& header) const;

  std::map<std::string, std::vector<std::string>> folders_;  // of every room with a row
  std::map<std::string, std::vector<std::string>> arrows_;
  std::map<std::string, Part> parts_;
  std::vector<Library> libraries_;
};

}  // namespace layering
