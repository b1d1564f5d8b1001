// Which folder of the tree may include which: the rooms of the house and the arrows
// between them, for the check that reads every #include of the sources.
#pragma once

#include <optional>
#include <string>

namespace layering {

// The room a file of the tree belongs to, from its path relative to the source root:
// "program" (control/, draw/, textscreen/), "declarations" (platform/*.h), the folders of
// platform/ by name ("pc", "vga", "keys", "streams", "headless", "sdl", "web"), the display
// systems' folders under the SDL back-end ("sdl/x11"), "apps", "tools", "tests", "bench"; empty
// for anything else.
std::string roomof(const std::string& path);

// Whether the room has its arrows set down here; a new folder of platform/ has none until
// someone decides what it may reach.
bool known(const std::string& room);

// Why `file` may not include `header` (as written between the quotes or angle brackets;
// `angled` for <...>), or nothing when the arrow is allowed.
std::optional<std::string> wrongarrow(const std::string& file, const std::string& header,
                                      bool angled);

}  // namespace layering
