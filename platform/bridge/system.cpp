// Standard output, the heap and process exit.
#include "platform/system.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bridge/session.h"
#include "platform/bridge/trace.h"

using bridge::current;
using bridge::Session;

namespace dos {

// Formats twice: the first pass only measures, the second writes, each with its own va_list
// because a pass uses one up. A negative length returns before anything is traced or output.
int printf(const char* format, ...) {
  Session& s = current();
  va_list measure;
  va_start(measure, format);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return length;
  // One byte more for the terminating null: "abc" measures 3, takes 4, and pop_back leaves 3.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  va_list args;
  va_start(args, format);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.pop_back();
  s.traceop([&] { return "printf " + bridge::quoted(text); });
  s.backend.output(text);
  return length;
}

// The session's heap owns the block; a refused request returns null and is still traced.
void* malloc(std::size_t size) {
  Session& s = current();
  void* block = nullptr;
  if (s.backend.allowallocation(size)) {
    // Zeroed, so that a run never depends on what memory held before.
    s.heap.emplace_back(new unsigned char[size == 0 ? 1 : size]());
    block = s.heap.back().get();
  }
  s.traceop([&] { return "malloc " + std::to_string(size) + " -> " + s.buffername(block); });
  return block;
}

// Throws instead of ending the process, so nothing after the call runs.
void exit(int status) {
  Session& s = current();
  s.traceop([&] { return "exit " + std::to_string(status); });
  throw bridge::ExitRun{status};
}

}  // namespace dos
