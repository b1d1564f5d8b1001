// What a test harness may watch and steer in a run, beside the back-end: one line per
// platform operation the program calls, and failures on demand. Only the headless back-end
// offers one; a run without a probe traces nothing and fails nothing on purpose.
#pragma once

#include <cstddef>
#include <string_view>

namespace pc {

class Probe {
 public:
  virtual ~Probe() = default;

  // Whether the run keeps a trace: asked once, when the run starts.
  virtual bool tracing() const = 0;
  virtual void trace(std::string_view line) = 0;
  // A negative graphics error code that entering graphics fails with, without asking the
  // back-end; 0 to enter as usual.
  virtual int entryfailure() = 0;
  // Whether the heap allocation the program asks for now, of `size` bytes, fails.
  virtual bool allocationfails(std::size_t size) = 0;
};

}  // namespace pc
