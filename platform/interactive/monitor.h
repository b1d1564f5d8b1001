// A monitor a person can choose with --display, as a back-end finds it.
#pragma once

#include <string>

namespace interactive {

struct Monitor {
  int index = 0;  // what --display takes; 0 the primary monitor
  std::string name;
  int width = 0, height = 0;  // the mode it shows, in pixels
  int refresh = 0;            // in Hz; 0 when the display does not say
  int scale = 1;              // of the 640 x 480 pattern full screen there
};

// One line for a person: "display 0 (HDMI-1): 1920x1080 at 60 Hz; the pattern at scale 2".
std::string describe(const Monitor& monitor);

}  // namespace interactive
