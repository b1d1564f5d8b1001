// The seed of a test's random inputs: BRELLIX_TEST_SEED when given (to repeat a run), else
// a fresh one. Tests print it.
#pragma once

#include <cstdlib>
#include <random>

namespace testseed {

inline unsigned seed() {
  static const unsigned chosen = [] {
    const char* given = std::getenv("BRELLIX_TEST_SEED");
    return given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                            : std::random_device{}();
  }();
  return chosen;
}

}  // namespace testseed
