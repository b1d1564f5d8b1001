// The monitors a person can choose between with --display, as SDL's video sees them.
#pragma once

#include <string>
#include <vector>

#include "platform/interactive/monitor.h"

namespace sdl {

using interactive::Monitor;

// Starts the video, reads every monitor's mode and quits the video again; false, with the
// reason, when no display can be opened.
bool read_monitors(std::vector<Monitor>& monitors, std::string& reason);

using interactive::describe;

}  // namespace sdl
