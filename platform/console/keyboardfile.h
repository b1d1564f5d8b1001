// The console's keyboard configuration as Debian keeps it in /etc/default/keyboard: lines
// of a shell fragment such as XKBLAYOUT="de". Read, never run.
#pragma once

#include <string>
#include <string_view>

namespace console {

struct KeyboardConfig {
  std::string model, layout, variant, options;  // empty where the file says nothing
  bool operator==(const KeyboardConfig&) const = default;
};

// The XKBMODEL, XKBLAYOUT, XKBVARIANT and XKBOPTIONS assignments of the file's text, with
// their quotes taken off; a later assignment wins, as in the shell. Comments, other lines
// and values that hold anything but the characters layout names are made of (letters,
// digits, '_', '-', ',', ':', '(', ')') are passed over.
KeyboardConfig parse_keyboard_file(std::string_view text);

// The file read from `path`; everything empty when it cannot be read.
KeyboardConfig read_keyboard_file(const std::string& path = "/etc/default/keyboard");

}  // namespace console
