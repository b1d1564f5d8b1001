// The emulated PC for one run: its screen and text mode, the graphics library's state, the
// heap, and the back-end it is shown through. The platform operations the program calls all
// work on the current machine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/backend.h"
#include "platform/pc/memory.h"
#include "platform/pc/probe.h"
#include "platform/vga/raster.h"
#include "platform/vga/screen.h"
#include "platform/vga/textmode.h"

namespace pc {

struct Machine {
  Machine(Backend& backend, Probe* probe)
      : backend(backend), probe(probe), tracing(probe != nullptr && probe->tracing()) {
    vga::resettext(text);
  }

  Backend& backend;
  Probe* probe;  // null: no trace, no failures on demand
  // Whether the probe keeps a trace: asked once, as the run starts, since every operation
  // the program calls (over a thousand a frame) looks at it.
  const bool tracing;
  vga::Screen screen;
  vga::Raster raster{screen};
  vga::TextMode text;
  bool in_graphics = false;
  bool driver_registered = false;
  int error = 0;             // what graphresult reports next
  int fail_code = 0;         // the code of the last failed entry into graphics
  std::string fail_reason;   // and the back-end's reason for it
  std::string fail_message;  // what grapherrormsg returns for that code
  // The program's heap blocks in the order it got them (bufN is blocks[N - 1]): from the
  // run's memory while it has room, else from ordinary memory, which `heap` owns.
  Memory* memory = nullptr;
  std::vector<void*> blocks;
  std::vector<std::unique_ptr<unsigned char[]>> heap;

  // What a back-end shows: the screen complete, with no vertical line still held back.
  Display display() const {
    raster.flush();
    return Display{in_graphics, &screen, &text};
  }
  // buf1 ... bufN for blocks of the heap, null for a null pointer, else the address.
  std::string buffer_name(const void* block) const;
  // Writes one trace line when the probe keeps a trace. The line is made out of line, so
  // that an operation traced by no one carries none of its making.
  template <typename Make>
  void traceop(Make&& make) {
    if (tracing) [[unlikely]]
      write_trace(make);
  }
  template <typename Make>
  [[gnu::cold, gnu::noinline]] void write_trace(Make& make) {
    probe->trace(make());
  }
};

namespace detail {
extern Machine* active;  // set by run() for the length of a run
[[noreturn]] void outside_run();
}  // namespace detail

// The machine the program runs on now; run() sets it for the length of a run. Throws
// std::logic_error outside a run. Inline, with the error out of line: every operation the
// program calls starts here.
inline Machine& current() {
  // In every build: a call with no machine under it would otherwise touch freed memory.
  if (detail::active == nullptr) [[unlikely]]
    detail::outside_run();
  return *detail::active;
}

// How dos::exit leaves the program: caught by run().
struct ExitRun {
  int status;
};

// Ends the program with its exit status, back in run(). A build without exceptions (the web
// edition) jumps back there instead of throwing: the frames it leaves are the program's own
// and dos::exit, which hold nothing to destroy.
[[noreturn]] void exit_run(int status);

}  // namespace pc
