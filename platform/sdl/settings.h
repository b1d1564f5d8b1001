// The platform settings of the SDL back-end, from the environment:
//   BRELLIX_WINDOW=1          a 640 x 480 window instead of full screen
//   BRELLIX_DISPLAY=N         the monitor to use, 0 the primary (the default)
//   BRELLIX_MODE=640x480      full screen in a real 640 x 480 display mode
//   BRELLIX_REPORT_PRESENT=1  one line on standard error when the first frame is shown
//   BRELLIX_REPORT_KEYS=1     one line on standard error for each keystroke the program reads
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

struct Settings {
  bool window = false;
  int display = 0;
  bool realmode = false;
  bool reportpresent = false;
  bool reportkeys = false;
  std::vector<std::string> complaints;  // one line for each value that is not understood
};

// `lookup` gives the value of a variable, or null when it is not set.
Settings readsettings(const std::function<const char*(const char*)>& lookup);

// A display number, from 0, written in decimal; nothing when the text is not one.
std::optional<int> displaynumber(std::string_view text);

// The one real display mode the pattern is shown in.
inline constexpr std::string_view realmodename = "640x480";

}  // namespace sdl
