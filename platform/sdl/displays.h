// The monitors a person can choose between with --display, as SDL's video sees them.
#pragma once

#include <string>
#include <vector>

namespace sdl {

struct Monitor {
  int index = 0;  // what --display takes; 0 the primary monitor
  std::string name;
  int width = 0, height = 0;  // the desktop's mode, in pixels
  int refresh = 0;            // in Hz; 0 when the display does not say
  int scale = 1;              // of the 640 x 480 pattern full screen there
};

// Starts the video, reads every monitor's mode and quits the video again; false, with the
// reason, when no display can be opened.
bool readmonitors(std::vector<Monitor>& monitors, std::string& reason);

// One line for a person: "display 0 (HDMI-1): 1920x1080 at 60 Hz; the pattern at scale 2".
std::string describe(const Monitor& monitor);

}  // namespace sdl
