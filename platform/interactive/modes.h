// Which of a monitor's display modes the pattern is shown in, from the list the monitor
// gives and what the user asked for: on the console a connector's, on the desktop the
// display's.
#pragma once

#include <string>
#include <vector>

namespace interactive {

struct Mode {
  int width = 0, height = 0;
  int refresh = 0;         // in Hz, rounded
  bool preferred = false;  // the monitor's own choice (its native mode)
};

struct ModeChoice {
  int index = -1;    // into the list; -1 when it is empty
  std::string note;  // one line for standard error when the choice is not what was asked
};

// Without `realmode`, the mode the console already shows (`current`, an index or -1), so
// that the monitor need not change its timing, else the preferred one, else the first.
// With `realmode`, a 640 x 480 mode: at `refresh` Hz when that is not 0, else at 60 Hz (the
// VGA's rate) where there is one, else the first listed; a rate the monitor does not offer
// at 640 x 480 takes the 640 x 480 mode chosen as without a rate, and no 640 x 480 mode at
// all the mode chosen as without `realmode`, each with a note naming `display`.
ModeChoice choose_mode(const std::vector<Mode>& modes, int current, bool realmode, int refresh,
                       int display);

// The refresh rate of a mode's timing, rounded to whole Hz: `clock` in kHz, the totals in
// pixels and lines; an interlaced mode shows twice the frames, a doubled scan half.
int refresh_rate(int clock, int htotal, int vtotal, bool interlaced, bool doublescan);

// "1024x768@60 800x600@60 640x480@75 640x480@60": every mode of the list, as --mode and a
// person write them, each once, in the list's order.
std::string modelist(const std::vector<Mode>& modes);

}  // namespace interactive
