/*
 * Builds the one-line description of a monitor from its fields, putting words in place of an empty
 * name or a refresh rate that is not above 0.
 */
#include "platform/interactive/monitor.h"

#include "platform/streams/oneline.h"
#include "platform/vga/screen.h"

namespace interactive {

// The name comes from the monitor (its EDID) or the compositor: kept to its line.
std::string describe(const Monitor& monitor) {
  const std::string name = monitor.name.empty() ? "unnamed" : streams::oneline(monitor.name);
  const std::string rate = monitor.refresh > 0 ? std::to_string(monitor.refresh) + " Hz"
                                               : std::string("an unknown refresh rate");
  const std::string line = "display " + std::to_string(monitor.index) + " (" + name +
                           "): " + std::to_string(monitor.width) + "x" +
                           std::to_string(monitor.height) + " at " + rate + "; ";
  // One short side is enough: 1024x400 loses rows at top and bottom although its width fits, so no
  // scale is reported.
  if (monitor.width < vga::screenwidth || monitor.height < vga::screenheight) {
    return line + "too small for the pattern, whose edges would be cut";
  }
  return line + "the pattern at scale " + std::to_string(monitor.scale);
}

}  // namespace interactive
