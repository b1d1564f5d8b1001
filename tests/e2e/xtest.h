// Keys sent through XTest from the test's own connection, all in one go, as fast as the
// server takes them: faster than xdotool, which starts anew for every command.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/xserver.h"

namespace e2e {

// Presses written as xdotool's words ("key", "keydown" or "keyup", "--delay" and its value,
// then keycodes), sent as XTest events with no delay between them; false, with the reason,
// when the server has no XTest or a word is not understood.
bool xtestkeys(XServer& x, const std::vector<std::string>& presses, std::string& reason);

}  // namespace e2e
