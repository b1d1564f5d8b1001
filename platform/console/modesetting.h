// The display through the kernel's mode setting (libdrm): a connector of a card, one of the
// monitor's own modes, two dumb buffers shown in turn by page flips on the vertical blank.
// The first picture is set with the mode and so is seen at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console/output.h"
#include "platform/interactive/modes.h"
#include "platform/interactive/settings.h"

namespace console {

struct Connector {
  std::string card;  // /dev/dri/card0
  std::string name;  // VGA-1, HDMI-A-1
  std::vector<interactive::Mode> modes;
  int current = -1;  // the mode it shows now, an index into modes; -1 when it is dark
};

// The connected connectors of every card, in the cards' order: what --display counts.
// False, with the reason, when no card can be opened or none has a monitor connected;
// `nodevice` tells that there is no card at all (the firmware's frame buffer may serve).
bool read_connectors(std::vector<Connector>& connectors, std::string& reason, bool& nodevice);

// The output on the connector that --display chooses, in the mode --mode chooses; nothing,
// with the reason, when it cannot be had.
std::unique_ptr<Output> open_mode_setting(const interactive::Settings& settings,
                                          std::string& reason, bool& nodevice);

}  // namespace console
