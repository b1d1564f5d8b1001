/*
 * Picks an index into a mode list, works out refresh rates and writes modes as text. The index
 * from usual is the fallback: choose_mode scans the list once for 640x480 modes and replaces the
 * fallback only when it finds one.
 */
#include "platform/interactive/modes.h"

#include <algorithm>

#include "platform/vga/screen.h"

namespace interactive {

namespace {

bool isreal(const Mode& m) {
  return m.width == vga::screenwidth && m.height == vga::screenheight;
}

std::string name(const Mode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "@" + std::to_string(m.refresh);
}

int usual(const std::vector<Mode>& modes, int current) {
  // A current index outside the list, -1 included, falls through to the preferred mode.
  if (current >= 0 && current < static_cast<int>(modes.size())) return current;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].preferred) return static_cast<int>(i);
  }
  return modes.empty() ? -1 : 0;
}

}  // namespace

ModeChoice choose_mode(const std::vector<Mode>& modes, int current, bool realmode, int refresh,
                       int display) {
  ModeChoice choice{usual(modes, current), ""};
  // Beyond this line the list is not empty, so choice.index can be used to look up a mode for the
  // notes.
  if (!realmode || modes.empty()) return choice;
  int first = -1, sixty = -1, asked = -1;
  std::string rates;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    if (!isreal(modes[i])) continue;
    const int index = static_cast<int>(i);
    if (first < 0) first = index;
    if (sixty < 0 && modes[i].refresh == 60) sixty = index;
    if (asked < 0 && modes[i].refresh == refresh) asked = index;
    const std::string rate = std::to_string(modes[i].refresh);
    // The separators around both strings make only whole rates match; without them 60 would be
    // found inside 160 and left out.
    if ((", " + rates + ", ").find(", " + rate + ", ") == std::string::npos)
      rates += (rates.empty() ? "" : ", ") + rate;
  }
  const std::string who = "display " + std::to_string(display);
  if (first < 0) {
    choice.note = who + " offers no 640x480 mode; full screen on its own mode, " +
                  name(modes[choice.index]) + ", instead";
    return choice;
  }
  // Set before the asked rate is looked at, so that the note about a missing rate names the mode
  // really used.
  choice.index = sixty >= 0 ? sixty : first;
  if (refresh == 0) return choice;
  if (asked >= 0) {
    choice.index = asked;
  } else {
    choice.note = who + " offers 640x480 at " + rates + " Hz, not at " + std::to_string(refresh) +
                  " Hz; using " + std::to_string(modes[choice.index].refresh) + " Hz";
  }
  return choice;
}

int refresh_rate(int clock, int htotal, int vtotal, bool interlaced, bool doublescan) {
  if (htotal <= 0 || vtotal <= 0 || clock <= 0) return 0;
  // Pixels per second over pixels per frame, multiplied as double because the product of the
  // totals could overflow an int. 25175 kHz over 800 x 525 gives 59.94, returned as 60.
  double frames = static_cast<double>(clock) * 1000.0 / (static_cast<double>(htotal) * vtotal);
  if (interlaced) frames *= 2;
  if (doublescan) frames /= 2;
  return static_cast<int>(frames + 0.5);
}

std::string modelist(const std::vector<Mode>& modes) {
  std::vector<std::string> names;
  for (const Mode& m : modes) {
    const std::string n = name(m);
    if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  }
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : " ") + n;
  return list;
}

}  // namespace interactive
