// The environment of brellix and the tools the end-to-end tests start.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The test's own environment without anything that names a display or a brellix setting,
// with `extra` added.
std::vector<std::string> environment(const std::map<std::string, std::string>& extra);

}  // namespace e2e
