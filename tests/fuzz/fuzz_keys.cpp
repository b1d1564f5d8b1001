// The libFuzzer entry: arbitrary bytes as keystrokes to the whole program, which must
// keep its grid and its overlays in order whatever it is sent.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/harness.h"
#include "tests/fuzz/keymap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = fuzzkeys::runchecked(fuzzkeys::keystrokes(data, size));
  if (!fault.empty()) {
    std::fprintf(stderr, "brellix fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
