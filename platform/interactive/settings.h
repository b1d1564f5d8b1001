// The platform settings of the interactive back-ends, from the environment:
//   BRELLIX_WINDOW=1          a 640 x 480 window instead of full screen
//   BRELLIX_DISPLAY=N         the monitor to use, 0 the primary (the default)
//   BRELLIX_MODE=640x480      full screen in a real 640 x 480 display mode; 640x480@75 at
//                             that refresh rate
//   BRELLIX_CONSOLE=1         the console back-end even where a desktop is named; 0 never
//   BRELLIX_KEYBOARD=de       the keyboard layout on the console (de:nodeadkeys a variant)
//   BRELLIX_REPORT_PRESENT=1  one line on standard error when the first frame is shown
//   BRELLIX_REPORT_KEYS=1     one line on standard error for each keystroke the program reads
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace interactive {

// A keyboard layout by the names the layouts are filed under ("de", "nodeadkeys").
struct Layout {
  std::string layout;
  std::string variant;  // empty for the layout's own
  bool operator==(const Layout&) const = default;
};

struct Settings {
  bool window = false;
  int display = 0;
  bool realmode = false;
  int refresh = 0;  // of the real mode, in Hz; 0 lets the back-end choose
  // The console back-end asked for (true) or refused (false); nothing leaves it to where
  // the program runs.
  std::optional<bool> console;
  std::optional<Layout> keyboard;  // nothing: the console's own configured layout
  bool report_present = false;
  bool report_keys = false;
  std::vector<std::string> complaints;  // one line for each value that is not understood
};

// `lookup` gives the value of a variable, or null when it is not set.
Settings read_settings(const std::function<const char*(const char*)>& lookup);

// A display number, from 0, written in decimal; nothing when the text is not one.
std::optional<int> display_number(std::string_view text);

// The one real display mode the pattern is shown in.
inline constexpr std::string_view real_mode_name = "640x480";

// "640x480" gives 0, "640x480@75" gives 75 (a rate from 1 to 1000 Hz); nothing for
// anything else.
std::optional<int> real_mode_rate(std::string_view text);

// "de" or "de:nodeadkeys": names of letters, digits, '_' and '-' only, since they name
// files of the layout data; nothing for anything else.
std::optional<Layout> layout_name(std::string_view text);

}  // namespace interactive
