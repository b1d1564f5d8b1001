/*
 * Reads the back-end's settings through a lookup passed in, so the code never touches the
 * environment itself. A value that is not understood leaves its default in place and adds a
 * complaint, and reading goes on.
 */
#include "platform/sdl/settings.h"

#include <charconv>
#include <cstring>

#include "platform/streams/oneline.h"

namespace sdl {

namespace {

// "1" and "0" switch a setting on and off; an empty or unset variable leaves it off.
bool flag(const char* name, const char* value, std::vector<std::string>& complaints) {
  // The null test must come first, since the other two read the string.
  if (value == nullptr || *value == 0 || std::strcmp(value, "0") == 0) return false;
  if (std::strcmp(value, "1") == 0) return true;
  complaints.push_back(std::string(name) + "=" + streams::oneline(value) +
                       " is not understood: use 1 or 0");
  return false;
}

}  // namespace

Settings readsettings(const std::function<const char*(const char*)>& lookup) {
  Settings s;
  s.window = flag("BRELLIX_WINDOW", lookup("BRELLIX_WINDOW"), s.complaints);
  s.reportpresent = flag("BRELLIX_REPORT_PRESENT", lookup("BRELLIX_REPORT_PRESENT"), s.complaints);
  s.reportkeys = flag("BRELLIX_REPORT_KEYS", lookup("BRELLIX_REPORT_KEYS"), s.complaints);
  // An empty value counts as unset and brings no complaint.
  if (const char* value = lookup("BRELLIX_DISPLAY"); value != nullptr && *value != 0) {
    if (const std::optional<int> number = displaynumber(value)) {
      s.display = *number;
    } else {
      s.complaints.push_back("BRELLIX_DISPLAY=" + streams::oneline(value) +
                             " is not a display number: using the primary display, 0");
    }
  }
  if (const char* value = lookup("BRELLIX_MODE"); value != nullptr && *value != 0) {
    if (value == realmodename) {
      s.realmode = true;
    } else {
      s.complaints.push_back("BRELLIX_MODE=" + streams::oneline(value) +
                             " is not a mode this program shows: only 640x480");
    }
  }
  return s;
}

std::optional<int> displaynumber(std::string_view text) {
  const char* end = text.data() + text.size();
  int number = 0;
  auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text must be one number: "2" gives 2, while "2x" stops before the end, "-1" is below
  // 0 and a number too large for an int sets error; each gives nothing.
  if (text.empty() || error != std::errc{} || stop != end || number < 0) return std::nullopt;
  return number;
}

}  // namespace sdl
